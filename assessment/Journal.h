#pragma once
// The journal of an assessment in progress: every choice reaches the disk as it is made,
// enciphered, so that a crash, a killed process or a power cut loses at most the last second
// of the expert's work, and the assessment can go on where it stopped.
//
// The file, Output/.ZORQ-YYYYMMDD-HHMMSS.journal (the start moment; -2, -3 ... before the
// extension when the name is taken; never overwritten), holds a plain header of ASCII lines,
// each ending with CR LF, and then letters "a" to "p":
//
//   ZORQ-JOURNAL 2                        the format and its version
//   roster <64 hex digits>                the roster's keyed digest (RosterDigest)
//   persons <N>                           the roster's size
//   start <YYYY-MM-DDTHH:MM:SS.mmmZ>      the start in UTC, for the elapsed time over a restart
//   local <YYYY-MM-DDTHH:MM:SS.mmm>       the same start as the workstation's local time
//   header <bytes>                        the length of the report header
//   (an empty line)
//   letters
//
// The letters are one text enciphered with the report key: 16 random bytes from the system's
// source, the report header (date, code, name, start label, start time, the lines the start
// writes), one digit "0" or "1" per choice, and, once every pair is done, a line for each time the
// result was about to be stored: "store <name> <SHA-256 of its letters>" and CR LF. The cipher's
// state is carried from piece to piece, so the letters are exactly those of enciphering the whole
// text in one go, and each choice adds two letters. The random start keeps the keystream of one
// journal from that of any other journal or of a result after the first byte: equal plain text
// no longer gives equal letters. Nothing in the plain header names anyone, and its digest cannot
// be checked against a guessed roster without the key.
//
// Version 1, written before, has no random start and the roster's plain SHA-256; it is still read
// and resumed (and goes on in its own version).
//
// A reader takes the text up to its last whole piece: what follows (a letter pair cut short, zero
// bytes a power cut left, stale or damaged letters) is left out and counted in DroppedBytes.
//
// How the assessment uses it (all calls on the window's thread; none of them waits for the disk
// except Finish, Abandon and the destructor):
//
//   at the start:     auto opened = Journal::Create(OutputFolder(programFolder), roster,
//                                                   {record.StartMoment, startUtc}, record.Report, key.View());
//                     startUtc: the system clock (UTC) read beside the calendar's Now() of the
//                     header. A JournalError: show JournalErrorText(error, path in Windows-1251)
//                     once and go on unprotected.
//   at each Continue: journal->Append(record.Choices[k]);  (an error needs no message: the letters
//                     stay pending and go with the next choice)
//   storing:          journal->MarkStoring(ReportFileName(finish), letters);  before StoreReport,
//                     then journal->Finish() after StoreReport succeeded (it syncs the stored file).
//                     If storing fails, keep the object (or let it go): the journal stays.
//   a restart:        journal->Abandon(); then Create for the new start.
//   before the start, with code and name entered and the roster loaded:
//                     if (auto found = FindJournal(OutputFolder(programFolder), roster, code, name, key.View()))
//                     ask ResumeQuestion(found->Reading.Choices.size(), record.PairCount,
//                                        found->Reading.DroppedBytes != 0);
//                     "Да": the report header is found->Reading.ReportHeader, the choices
//                     found->Reading.Choices, the start found->Reading.Plain.StartLocal and
//                     StartUtc (the elapsed time runs from StartUtc, the interruption included);
//                     go on at pair k+1 with Journal::Reopen(*found, key.View()). With k = M
//                     every pair is done: finish at once.
//                     "Нет": AbandonJournal(found->Path), then start afresh.
//   at the program's start, once the temporary results are named:
//                     RemoveJournalsOfStoredResults(OutputFolder(programFolder), key.View());

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "JournalFile.h"
#include "ReportCalendar.h"
#include "UnitPC1.h"

namespace zorq {

struct RosterFile;

// At most this long passes between a choice and its sync to the disk, the sync's own time aside.
inline constexpr std::chrono::milliseconds JournalSyncInterval{1000};

// The random bytes a journal's enciphered text starts with.
inline constexpr std::size_t JournalPrefixBytes = 16;

// HMAC-SHA-256 under the report key of the roster as the program took it: the title and every
// name, each followed by CR LF, Windows-1251. A roster saved again in another encoding or with
// other line ends, but with the same names, keeps its digest; any change of a name changes it.
std::string RosterDigest(const RosterFile& roster, std::string_view key);

// The start of an assessment: the local moment the report header was written at, and the same
// moment in UTC.
struct JournalStart {
  Moment Local{};
  UtcMoment Utc{};
};

// The plain header's fields.
struct JournalPlain {
  int Version = 2;           // 1: no random start, the roster's plain SHA-256
  std::string RosterDigest;  // 64 lower-case hexadecimal digits
  int Persons = 0;
  UtcMoment StartUtc{};
  Moment StartLocal{};
  std::size_t HeaderBytes = 0;  // the report header's length; its letters are twice as many
};

// True when `content` begins as a journal does (its first line is the format's), whatever its version.
bool IsJournal(std::string_view content);

// Why a journal cannot be read.
struct JournalProblem {
  enum class Kind {
    NotAJournal,    // not the format's first line, or another version
    BadPlainHeader, // a line of the plain header missing or not as the format has it
    NotLetters,     // a character other than "a".."p" where the report header's letters stand, at Position (0-based, in the file)
    HeaderCut,      // fewer letters than the report header needs
    WrongHeader,    // the deciphered report header is not five lines ending with the start time: another key, or damage
  };
  Kind What = Kind::NotAJournal;
  std::size_t Position = 0;
};

// A line of the journal: its result was about to be stored under Name (the first name the store
// tries; it may have taken Name's -2, -3 ...), with letters of this SHA-256.
struct StoringMark {
  std::string Name;
  std::string LettersDigest;  // 64 lower-case hexadecimal digits
  bool operator==(const StoringMark&) const = default;
};

// A journal read back: the plain header, the deciphered report header and choices.
struct JournalReading {
  JournalPlain Plain;
  std::string Prefix;                 // the random start (empty in version 1)
  std::string ReportHeader;           // byte for byte as the start wrote it, Windows-1251
  std::string ExpertCode, ExpertName; // its second and third lines
  std::vector<std::uint8_t> Choices;  // 1 when the left person was chosen, else 0; no more than pairs
  std::vector<StoringMark> Storing;   // in the order written
  // The file's bytes up to the end of its last whole piece, and how many bytes follow: a letter
  // pair cut short, zero bytes that a power cut left, stale or damaged letters. They are left out.
  std::uint64_t WholeSize = 0;
  std::uint64_t DroppedBytes = 0;

  JournalReading() = default;
  JournalReading(const JournalReading&) = default;
  JournalReading(JournalReading&&) = default;
  JournalReading& operator=(const JournalReading&) = default;
  JournalReading& operator=(JournalReading&&) = default;
  // The plain header text and the choices are wiped.
  ~JournalReading();
};

// Reads a journal's content with `key`. The text ends at its last whole piece; what follows is
// left out (DroppedBytes), so a damaged end costs only what it damaged.
std::variant<JournalReading, JournalProblem> ReadJournal(std::string_view content, std::string_view key);

// True when the result `reading` was being stored as is in `outputFolder`: a file under a name of
// its marks, or that name's -2, -3 ..., holding the same letters.
bool ResultStored(const std::filesystem::path& outputFolder, const JournalReading& reading);

// Removes each journal of `outputFolder` that reads with `key` and whose result is stored
// (ResultStored): a stop between naming the result and removing the journal left it. Returns
// those removed.
std::vector<std::filesystem::path> RemoveJournalsOfStoredResults(
    const std::filesystem::path& outputFolder, std::string_view key,
    platform::JournalFileStore& files = platform::SystemJournalFileStore());

// A journal that an interrupted assessment left, to be resumed.
struct FoundJournal {
  std::filesystem::path Path;
  JournalReading Reading;
};

// The unfinished journal in `outputFolder` of this roster (same digest and size) and this expert
// (same code and name, compared byte for byte after deciphering with `key`) whose result is not
// stored; of several, the latest start (then the most choices). A journal of another key, one
// whose report header is damaged, or one that another program holds open is not offered, and
// nothing in the folder is changed.
std::optional<FoundJournal> FindJournal(const std::filesystem::path& outputFolder, const RosterFile& roster,
                                        std::string_view expertCode, std::string_view expertName,
                                        std::string_view key,
                                        platform::JournalFileStore& files = platform::SystemJournalFileStore());

// True when a journal of `outputFolder` is held open: another program runs an assessment there.
bool JournalInUseIn(const std::filesystem::path& outputFolder,
                    platform::JournalFileStore& files = platform::SystemJournalFileStore());

// "Найдена прерванная оценка: выполнено k из M. Продолжить?", Windows-1251; with
// `droppedEnd`, it says before the question that the k choices are kept and the damaged end of the
// journal skipped.
std::string ResumeQuestion(std::size_t done, std::int32_t pairs, bool droppedEnd = false);

// Why the journal could not be created, opened again, or set aside.
struct JournalError {
  enum class Step { Create, Reopen, SetAside };
  std::filesystem::path Path;
  std::error_code Error;
  Step What = Step::Create;
};

// "Не удалось создать журнал оценки <path>: <reason>." (for Reopen "Не удалось открыть для
// продолжения журнал оценки ...", for setting aside "Не удалось отложить журнал оценки ..."),
// then what it means and what to do, Windows-1251; `pathText` stands for the path (the caller
// gives it in Windows-1251).
std::string JournalErrorText(const JournalError& error, std::string_view pathText);

// "В папке <folder> уже идёт оценка в другой программе ZORQ.Pair ...": what a second program
// started in a folder where one runs says before it closes, Windows-1251.
std::string FolderInUseText(std::string_view folderText);

// Renames the journal at `path` as abandoned, .ZORQ-YYYYMMDD-HHMMSS.abandoned (-2, -3 ... when
// taken), never replacing a file and never deleting it, in the way NameWithoutReplacing names
// files. A journal that another program holds open is refused (device_or_resource_busy). On a
// failure the journal stays where it is; the error also when a copy was made but the journal's
// own name could not go.
std::error_code AbandonJournal(const std::filesystem::path& path,
                               platform::JournalFileStore& files = platform::SystemJournalFileStore());

class Journal;
using JournalOpening = std::variant<std::unique_ptr<Journal>, JournalError>;

// An open journal. Append writes on the caller's thread, once per choice; a syncer thread puts
// the written letters on the disk at most once every JournalSyncInterval while some are not
// there yet, and once more when the journal closes. The object holds the cipher's state, which
// is wiped when it goes.
class Journal {
 public:
  // Creates a new journal in `outputFolder` (made when missing), named from start.Local, and
  // writes the plain header and the letters of `reportHeader` in one write.
  static JournalOpening Create(const std::filesystem::path& outputFolder, const RosterFile& roster,
                               const JournalStart& start, std::string_view reportHeader, std::string_view key,
                               platform::JournalFileStore& files = platform::SystemJournalFileStore());
  // Opens a found journal again and locks it, cut to its last whole choice, to go on with the next
  // choice; the first write puts what it held up to there again with the new letters, from the
  // start of the file.
  static JournalOpening Reopen(const FoundJournal& found, std::string_view key,
                               platform::JournalFileStore& files = platform::SystemJournalFileStore());

  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  // Writes what is pending, syncs, closes; the file stays.
  ~Journal();

  // Adds the digit of `choice` (1: the left person, 0: the right one) as two letters, with one
  // write together with any letters an earlier failed write left pending. On an error the
  // letters stay pending for the next call; the cipher goes on either way.
  std::error_code Append(std::uint8_t choice);

  // Before the result is named: adds the line that it is being stored under `resultName` (the
  // first name the store tries) with `letters`, and syncs it to the disk on the caller's thread,
  // so that the next start can tell a stored result from one that never was. The same line twice
  // in a row (storing again) is written once.
  std::error_code MarkStoring(std::string_view resultName, std::string_view letters);

  // After the result is stored and synced: closes and removes the journal.
  std::error_code Finish();
  // Closes the journal and renames it as abandoned (AbandonJournal).
  std::error_code Abandon();

  const std::filesystem::path& Path() const { return path_; }
  // Letters written by no call yet.
  std::size_t Pending() const { return pending_.size(); }

 private:
  Journal(std::filesystem::path path, platform::JournalFileStore& files, platform::FileHandle file,
          std::string_view key);

  void Encipher(std::string_view plain, std::string& letters);
  std::error_code WritePending();
  void SyncLoop();
  // Stops the syncer (after a last sync when `sync`) and closes the file, once.
  std::error_code Close(bool sync);

  std::filesystem::path path_;
  platform::JournalFileStore& files_;
  platform::FileHandle file_;
  bool open_ = true;
  Pc1Stream cipher_;
  std::string pending_;
  std::optional<StoringMark> lastMark_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool unsynced_ = true;  // the first write, and the new name in the folder
  bool syncOnStop_ = true;
  bool stopping_ = false;
  std::thread syncer_;
};

}  // namespace zorq
