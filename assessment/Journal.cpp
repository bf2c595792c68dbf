#include "Journal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <tuple>

#include "AssessmentRecord.h"
#include "FileRead.h"
#include "RosterFile.h"
#include "Sha256.h"
#include "StoreNames.h"
#include "SystemReason.h"
#include "Texts.h"
#include "Wipe.h"

namespace zorq {
namespace {

namespace fs = std::filesystem;
using platform::FileHandle;
using platform::JournalFileStore;

constexpr std::string_view CrLf = "\r\n";
constexpr std::string_view FormatTag = "ZORQ-JOURNAL ";
constexpr std::string_view FormatVersion = "1";
// A journal of the largest roster with the longest code and name takes far less.
constexpr std::uintmax_t MaxJournalSize = 4u << 20;
// The report header's lines: date, code, name, start label, start time.
constexpr int HeaderLines = 5;

// "YYYY-MM-DDTHH:MM:SS.mmm" for a moment's days and time within the day.
template <class Clock>
std::string MomentText(std::chrono::time_point<Clock, std::chrono::milliseconds> moment) {
  using namespace std::chrono;
  const auto days = floor<std::chrono::days>(moment);
  const year_month_day date{days};
  const hh_mm_ss<milliseconds> time{moment - days};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t k = at; k < at + count; ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    value = value * 10 + (text[k] - '0');
  }
  return true;
}

// The moment of "YYYY-MM-DDTHH:MM:SS.mmm", as days and milliseconds since the epoch of Clock.
template <class Clock>
std::optional<std::chrono::time_point<Clock, std::chrono::milliseconds>> ParseMoment(std::string_view text) {
  using namespace std::chrono;
  int year, month, day, hour, minute, second, milli;
  if (text.size() != 23 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != '.' || !Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) ||
      !Digits(text, 8, 2, day) || !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) ||
      !Digits(text, 17, 2, second) || !Digits(text, 20, 3, milli) || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  const year_month_day date{std::chrono::year{year}, std::chrono::month{unsigned(month)}, std::chrono::day{unsigned(day)}};
  if (!date.ok()) return std::nullopt;
  return time_point<Clock, milliseconds>(time_point<Clock, std::chrono::days>(sys_days(date).time_since_epoch())) +
         hours{hour} + minutes{minute} + seconds{second} + milliseconds{milli};
}

bool Number(std::string_view text, std::size_t& value) {
  if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The next line of `text` at `at`, which must end with CR LF and begin with `key` and a space;
// the rest of it, with `at` past the line end.
std::optional<std::string_view> Field(std::string_view text, std::size_t& at, std::string_view key) {
  const std::size_t end = text.find(CrLf, at);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = text.substr(at, end - at);
  if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ') return std::nullopt;
  at = end + CrLf.size();
  return line.substr(key.size() + 1);
}

struct PlainPart {
  JournalPlain Plain;
  std::size_t LettersAt = 0;
};

std::variant<PlainPart, JournalProblem> ParsePlain(std::string_view content) {
  using Kind = JournalProblem::Kind;
  std::size_t at = 0;
  const auto version = Field(content, at, FormatTag.substr(0, FormatTag.size() - 1));
  if (!version || *version != FormatVersion) return JournalProblem{Kind::NotAJournal};
  PlainPart part;
  JournalPlain& plain = part.Plain;
  std::size_t persons = 0;
  const auto digest = Field(content, at, "roster");
  const auto personsText = digest ? Field(content, at, "persons") : std::nullopt;
  const auto startText = personsText ? Field(content, at, "start") : std::nullopt;
  const auto localText = startText ? Field(content, at, "local") : std::nullopt;
  const auto headerText = localText ? Field(content, at, "header") : std::nullopt;
  if (!headerText || content.substr(at, CrLf.size()) != CrLf || digest->size() != 64 ||
      !std::all_of(digest->begin(), digest->end(),
                   [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }) ||
      !Number(*personsText, persons) || persons < MinRosterNames || persons > MaxRosterNames ||
      !startText->ends_with('Z') || !Number(*headerText, plain.HeaderBytes) || plain.HeaderBytes == 0) {
    return JournalProblem{Kind::BadPlainHeader};
  }
  const auto utc = ParseMoment<std::chrono::system_clock>(startText->substr(0, startText->size() - 1));
  const auto local = ParseMoment<std::chrono::local_t>(*localText);
  if (!utc || !local) return JournalProblem{Kind::BadPlainHeader};
  plain.RosterDigest = std::string(*digest);
  plain.Persons = static_cast<int>(persons);
  plain.StartUtc = *utc;
  plain.StartLocal = *local;
  part.LettersAt = at + CrLf.size();
  return part;
}

// The report header's lines, if it is the five lines the start writes.
std::optional<std::vector<std::string_view>> HeaderLinesOf(std::string_view header) {
  std::vector<std::string_view> lines;
  while (!header.empty()) {
    const std::size_t end = header.find(CrLf);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = header.substr(0, end);
    if (line.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    lines.push_back(line);
    header.remove_prefix(end + CrLf.size());
  }
  if (lines.size() != HeaderLines || lines[3] != texts::StartTimeLabel || lines[0].empty() || lines[4].empty()) {
    return std::nullopt;
  }
  return lines;
}

bool IsJournalFileName(std::string_view fileName) {
  const auto name = RecogniseStoreFileName(fileName);
  return name && name->Kind == StoreFileKind::Journal;
}

// The name of the journal of `start`, with a serial from 2 on.
std::string JournalName(Moment start, int serial) {
  return MakeStoreFileName({StoreFileKind::Journal, StoreMomentText(start), serial});
}

// The plain header as it stands in the file, the empty line included.
std::string FormatJournalPlain(const JournalPlain& plain) {
  std::string text;
  text += FormatTag;
  text += FormatVersion;
  text += CrLf;
  text += "roster " + plain.RosterDigest + std::string(CrLf);
  text += "persons " + std::to_string(plain.Persons) + std::string(CrLf);
  text += "start " + MomentText(plain.StartUtc) + "Z" + std::string(CrLf);
  text += "local " + MomentText(plain.StartLocal) + std::string(CrLf);
  text += "header " + std::to_string(plain.HeaderBytes) + std::string(CrLf);
  text += CrLf;
  return text;
}

// The rest of ReadJournal, for `content` whose plain header is `part`.
std::variant<JournalReading, JournalProblem> ReadLetters(std::string_view content, const PlainPart& part,
                                                         std::string_view key) {
  using Kind = JournalProblem::Kind;
  std::string_view letters = content.substr(part.LettersAt);
  // A power cut can leave the file longer than what reached it, the rest zero bytes.
  const std::size_t written = letters.find_last_not_of('\0');
  letters = letters.substr(0, written == std::string_view::npos ? 0 : written + 1);
  if (const std::size_t at = FirstNonLetter(letters); at != letters.size()) {
    return JournalProblem{Kind::NotLetters, part.LettersAt + at};
  }
  const std::size_t headerLetters = 2 * part.Plain.HeaderBytes;
  if (letters.size() < headerLetters) return JournalProblem{Kind::HeaderCut};
  letters = letters.substr(0, letters.size() / 2 * 2);

  JournalReading reading;
  reading.Plain = part.Plain;
  auto deciphered = Decipher(key, letters);
  std::string& plain = std::get<std::string>(deciphered);
  auto wipeAndFail = [&](JournalProblem problem) -> std::variant<JournalReading, JournalProblem> {
    WipeString(plain);
    return problem;
  };
  const std::string_view header = std::string_view(plain).substr(0, part.Plain.HeaderBytes);
  const auto lines = HeaderLinesOf(header);
  if (!lines) return wipeAndFail({Kind::WrongHeader});
  const std::string_view digits = std::string_view(plain).substr(part.Plain.HeaderBytes);
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (digits[k] != '0' && digits[k] != '1') return wipeAndFail({Kind::BadChoice, k});
  }
  if (digits.size() > static_cast<std::size_t>(PairCountFor(static_cast<std::size_t>(part.Plain.Persons)))) {
    return wipeAndFail({Kind::TooManyChoices, digits.size()});
  }
  reading.ReportHeader = std::string(header);
  reading.ExpertCode = std::string((*lines)[1]);
  reading.ExpertName = std::string((*lines)[2]);
  reading.Choices.reserve(digits.size());
  for (const char digit : digits) reading.Choices.push_back(static_cast<std::uint8_t>(digit - '0'));
  reading.WholeSize = part.LettersAt + letters.size();
  WipeString(plain);
  return reading;
}

}  // namespace

std::string RosterDigest(const RosterFile& roster) {
  std::string bytes = roster.Title;
  bytes += CrLf;
  for (const std::string& name : roster.Names) {
    bytes += name;
    bytes += CrLf;
  }
  std::string digest = Sha256Hex(bytes);
  WipeString(bytes);
  return digest;
}

bool IsJournal(std::string_view content) { return content.starts_with(FormatTag); }

JournalReading::~JournalReading() {
  WipeString(ReportHeader);
  WipeString(ExpertCode);
  WipeString(ExpertName);
  WipeVector(Choices);
}

std::variant<JournalReading, JournalProblem> ReadJournal(std::string_view content, std::string_view key) {
  auto parsed = ParsePlain(content);
  if (const auto* problem = std::get_if<JournalProblem>(&parsed)) return *problem;
  return ReadLetters(content, std::get<PlainPart>(parsed), key);
}

std::optional<FoundJournal> FindJournal(const fs::path& outputFolder, const RosterFile& roster,
                                        std::string_view expertCode, std::string_view expertName,
                                        std::string_view key, JournalFileStore& files) {
  const std::string digest = RosterDigest(roster);
  std::optional<FoundJournal> found;
  std::error_code error;
  for (fs::directory_iterator entry(outputFolder, error), end; !error && entry != end; entry.increment(error)) {
    if (!IsJournalFileName(entry->path().filename().string())) continue;
    platform::SmallFile file = platform::ReadSmallRegularFile(entry->path(), MaxJournalSize);
    if (file.What != platform::SmallFile::Outcome::Read) continue;
    // The digest first: a journal of another roster is never deciphered.
    const auto plain = ParsePlain(file.Bytes);
    const auto* part = std::get_if<PlainPart>(&plain);
    if (part == nullptr || part->Plain.RosterDigest != digest ||
        part->Plain.Persons != static_cast<int>(roster.Names.size())) {
      continue;
    }
    auto reading = ReadLetters(file.Bytes, *part, key);
    auto* read = std::get_if<JournalReading>(&reading);
    if (read == nullptr || read->ExpertCode != expertCode || read->ExpertName != expertName) continue;
    // Another program's live journal.
    if (files.InUse(entry->path())) continue;
    if (found && std::tuple(found->Reading.Plain.StartUtc, found->Reading.Choices.size(), found->Path) >
                     std::tuple(read->Plain.StartUtc, read->Choices.size(), entry->path())) {
      continue;
    }
    found = FoundJournal{entry->path(), std::move(*read)};
  }
  return found;
}

std::string ResumeQuestion(std::size_t done, std::int32_t pairs) {
  std::string text(texts::ResumeFound);
  text += std::to_string(done);
  text += texts::ProgressOf;
  text += std::to_string(pairs);
  text += texts::ResumeAsk;
  return text;
}

std::string JournalErrorText(const JournalError& error, std::string_view pathText) {
  const bool settingAside = error.What == JournalError::Step::SetAside;
  std::string text(settingAside                                  ? texts::JournalCannotSetAside
                   : error.What == JournalError::Step::Continue ? texts::JournalCannotReopen
                                                                 : texts::JournalCannotCreate);
  text += pathText;
  text += ": ";
  text += SystemReason(error.Error);
  text += ".\n";
  if (settingAside) {
    text += texts::JournalStaysOffered;
  } else {
    text += texts::JournalUnprotected;
    text += error.Error == LinkToMissingFolder() ? texts::JournalProtectAdviceLink : texts::JournalProtectAdvice;
  }
  return text;
}

std::string FolderInUseText(std::string_view folderText) {
  std::string text(texts::FolderInUse);
  text += folderText;
  text += texts::FolderInUseAdvice;
  return text;
}

bool JournalInUseIn(const fs::path& outputFolder, JournalFileStore& files) {
  std::error_code error;
  for (fs::directory_iterator entry(outputFolder, error), end; !error && entry != end; entry.increment(error)) {
    if (IsJournalFileName(entry->path().filename().string()) && files.InUse(entry->path())) return true;
  }
  return false;
}

std::error_code AbandonJournal(const fs::path& path, JournalFileStore& files) {
  const auto name = RecogniseStoreFileName(path.filename().string());
  if (!name || name->Kind != StoreFileKind::Journal) return std::make_error_code(std::errc::invalid_argument);
  if (files.InUse(path)) return std::make_error_code(std::errc::device_or_resource_busy);
  // What the copy takes where the volume has no other way of naming.
  const platform::SmallFile content = platform::ReadSmallRegularFile(path, MaxJournalSize);
  if (content.What == platform::SmallFile::Outcome::TooLarge) return std::make_error_code(std::errc::file_too_large);
  if (content.What != platform::SmallFile::Outcome::Read) {
    return content.Error ? content.Error : std::make_error_code(std::errc::invalid_argument);
  }
  NamingWay way = NamingWay::Link;
  for (int serial = 1; serial <= MaxSerial; ++serial) {
    const fs::path abandoned =
        path.parent_path() / MakeStoreFileName({StoreFileKind::Abandoned, name->Moment, serial});
    const NamingOutcome named = NameWithoutReplacing(files, way, path, abandoned, content.Bytes);
    if (named.Error == std::errc::file_exists) continue;
    if (!named.Error) files.SyncFolder(path.parent_path());
    return named.Error ? named.Error : named.OldNameLeft;
  }
  return std::make_error_code(std::errc::file_exists);
}

JournalOpening Journal::Create(const fs::path& outputFolder, const RosterFile& roster, const JournalStart& start,
                               std::string_view reportHeader, std::string_view key, JournalFileStore& files) {
  const fs::path wanted = outputFolder / JournalName(start.Local, 1);
  std::error_code error = MakeOutputFolder(outputFolder);
  if (error) return JournalError{wanted, error};

  fs::path path;
  FileHandle file = -1;
  for (int serial = 1; serial <= MaxSerial; ++serial) {
    path = outputFolder / JournalName(start.Local, serial);
    error = files.CreateNew(path, file);
    if (error != std::errc::file_exists) break;
  }
  if (error) return JournalError{wanted, error};
  // Locked before anything is written, so that no other program ever offers it.
  if ((error = files.Lock(file))) {
    files.Close(file);
    files.Remove(path);
    return JournalError{path, error};
  }

  std::unique_ptr<Journal> journal(new Journal(path, files, file, key));
  journal->pending_ = FormatJournalPlain(
      {RosterDigest(roster), static_cast<int>(roster.Names.size()), start.Utc, start.Local, reportHeader.size()});
  journal->Encipher(reportHeader, journal->pending_);
  if (const std::error_code written = journal->WritePending()) {
    journal->Close(false);
    files.Remove(path);
    return JournalError{path, written};
  }
  return journal;
}

JournalOpening Journal::Continue(const FoundJournal& found, std::string_view key, JournalFileStore& files) {
  // What is there up to the last whole choice is written again with the next letters, from the
  // start of the file. It is read before the journal is opened for writing, which Windows would
  // not let a reader share.
  platform::SmallFile there = platform::ReadSmallRegularFile(found.Path, MaxJournalSize);
  if (there.What != platform::SmallFile::Outcome::Read || there.Bytes.size() < found.Reading.WholeSize) {
    const std::error_code error = files.InUse(found.Path) ? std::make_error_code(std::errc::device_or_resource_busy)
                                  : there.Error                ? there.Error
                                                               : std::make_error_code(std::errc::io_error);
    return JournalError{found.Path, error, JournalError::Step::Continue};
  }
  FileHandle file = -1;
  if (const std::error_code error = files.OpenToContinue(found.Path, found.Reading.WholeSize, file)) {
    return JournalError{found.Path, error, JournalError::Step::Continue};
  }
  std::unique_ptr<Journal> journal(new Journal(found.Path, files, file, key));
  journal->pending_ = std::move(there.Bytes);
  journal->pending_.resize(found.Reading.WholeSize);
  // The cipher's state as the letters already there left it.
  std::string letters = found.Reading.ReportHeader;
  for (const std::uint8_t choice : found.Reading.Choices) letters += static_cast<char>('0' + choice);
  std::string discarded;
  journal->Encipher(letters, discarded);
  WipeString(letters);
  return journal;
}

Journal::Journal(fs::path path, JournalFileStore& files, FileHandle file, std::string_view key)
    : path_(std::move(path)), files_(files), file_(file), cipher_(key) {
  syncer_ = std::thread([this] { SyncLoop(); });
}

Journal::~Journal() {
  if (open_) WritePending();
  Close(true);
}

void Journal::Encipher(std::string_view plain, std::string& letters) { cipher_.Encipher(plain, letters); }

std::error_code Journal::WritePending() {
  if (!open_) return std::make_error_code(std::errc::bad_file_descriptor);
  std::size_t written = 0;
  const std::error_code error = platform::WriteAll(files_, file_, pending_, written);
  pending_.erase(0, written);  // what was not written stays for the next call
  {
    const std::lock_guard lock(mutex_);
    unsynced_ = true;
  }
  wake_.notify_one();
  return error;
}

std::error_code Journal::Append(std::uint8_t choice) {
  const char digit = static_cast<char>('0' + (choice != 0 ? 1 : 0));
  Encipher(std::string_view(&digit, 1), pending_);
  return WritePending();
}

void Journal::SyncLoop() {
  bool folderSynced = false;
  auto last = std::chrono::steady_clock::now() - JournalSyncInterval;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return unsynced_ || stopping_; });
    if (!stopping_) wake_.wait_until(lock, last + JournalSyncInterval, [this] { return stopping_; });
    if (stopping_ && (!syncOnStop_ || !unsynced_)) break;
    unsynced_ = false;
    lock.unlock();
    files_.Sync(file_);
    if (!folderSynced) {
      files_.SyncFolder(path_.parent_path());
      folderSynced = true;
    }
    last = std::chrono::steady_clock::now();
    lock.lock();
    if (stopping_ && !unsynced_) break;
  }
}

std::error_code Journal::Close(bool sync) {
  if (syncer_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
      syncOnStop_ = sync;
    }
    wake_.notify_one();
    syncer_.join();
  }
  // A fresh stream over no key takes the place of the state, which would give the key away.
  cipher_ = Pc1Stream(std::string_view{});
  if (!open_) return {};
  open_ = false;
  return files_.Close(file_);
}

std::error_code Journal::Finish() {
  Close(false);
  const std::error_code error = files_.Remove(path_);
  if (!error) files_.SyncFolder(path_.parent_path());
  return error;
}

std::error_code Journal::Abandon() {
  if (open_) WritePending();
  Close(true);
  return AbandonJournal(path_, files_);
}

}  // namespace zorq
