/*
 * Keeps a running record of an assessment on disk, so that it can be taken up again. The file is a
 * plain header followed by letters: an optional random prefix, the report header, one digit per
 * choice and then the storing lines, all enciphered as one continuous stream. Reading goes the
 * same way: the plain header is parsed first, then the letters are deciphered and cut at the last
 * whole piece. Writing goes through the pending letters, which the caller's thread fills and
 * writes while a second thread syncs the file; the two share flags under a mutex. Because the
 * cipher keeps its state, text must be enciphered in exactly the order it has in the file.
 */
#include "Journal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <tuple>

#include "AssessmentRecord.h"
#include "FileRead.h"
#include "ReportStore.h"
#include "ResultsReport.h"
#include "RosterFile.h"
#include "Sha256.h"
#include "StoreNames.h"
#include "SystemRandom.h"
#include "SystemReason.h"
#include "Texts.h"
#include "Wipe.h"

namespace zorq {
namespace {

namespace fs = std::filesystem;
using platform::FileHandle;
using platform::JournalFileStore;

constexpr std::string_view CrLf = "\r\n";
// The trailing space belongs to the tag, so IsJournal tests it too; ParsePlain cuts it off again
// because Field looks for the space itself.
constexpr std::string_view FormatTag = "ZORQ-JOURNAL ";
// The version written; version 1 is still read.
constexpr int FormatVersion = 2;
// It starts with neither '0' nor '1', so the first storing line cannot be taken for another choice
// when the letters are read back.
constexpr std::string_view MarkTag = "store ";
// The longest result name a storing line may hold.
constexpr std::size_t MaxMarkName = 64;

// "YYYY-MM-DDTHH:MM:SS.mmm" for a moment's days and time within the day.
template <class Clock>
std::string MomentText(std::chrono::time_point<Clock, std::chrono::milliseconds> moment) {
  using namespace std::chrono;
  // Rounding down, not towards zero, keeps the time of day from going negative: one millisecond
  // before the epoch becomes 1969-12-31 and 23:59:59.999.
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

// Reads exactly `count` decimal digits, refusing signs and blanks. On failure `value` may hold a
// part of the number, so it counts only when the result is true.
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
  // The length is tested first, and the short-circuit keeps the indexing after it within the text.
  // A second of 60 is refused, as is an hour of 24.
  if (text.size() != 23 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != '.' || !Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) ||
      !Digits(text, 8, 2, day) || !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) ||
      !Digits(text, 17, 2, second) || !Digits(text, 20, 3, milli) || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  const year_month_day date{std::chrono::year{year}, std::chrono::month{unsigned(month)}, std::chrono::day{unsigned(day)}};
  // The digits alone would let through a month 13 or a 30 February; the calendar check refuses
  // them.
  if (!date.ok()) return std::nullopt;
  // The day count is worked out as system days and then simply relabelled for Clock, so UTC and
  // local moments share the arithmetic and no time zone is applied to either.
  return time_point<Clock, milliseconds>(time_point<Clock, std::chrono::days>(sys_days(date).time_since_epoch())) +
         hours{hour} + minutes{minute} + seconds{second} + milliseconds{milli};
}

// Accepts one spelling per number: "0" and "12" pass, "012", "+12" and the empty text do not. Nine
// digits at most stay below 2^32, so the value cannot overflow.
bool Number(std::string_view text, std::size_t& value) {
  if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The next line of `text` at `at`, which must end with CR LF and begin with `key` and a space;
// the rest of it, with `at` past the line end.
std::optional<std::string_view> Field(std::string_view text, std::size_t& at, std::string_view key) {
  // `at` moves only when the whole line is accepted; a refused line leaves it where it was. For
  // "persons 12" and the key "persons" the result is "12".
  const std::size_t end = text.find(CrLf, at);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = text.substr(at, end - at);
  if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ') return std::nullopt;
  at = end + CrLf.size();
  return line.substr(key.size() + 1);
}

// The parsed plain header with the offset in the file of the first letter, which is just past the
// empty line that ends the header.
struct PlainPart {
  JournalPlain Plain;
  std::size_t LettersAt = 0;
};

// Takes the fields in the fixed order FormatJournalPlain writes them and deciphers nothing, so a
// caller can turn a journal away by its roster digest before the key is used on it.
std::variant<PlainPart, JournalProblem> ParsePlain(std::string_view content) {
  using Kind = JournalProblem::Kind;
  std::size_t at = 0;
  const auto version = Field(content, at, FormatTag.substr(0, FormatTag.size() - 1));
  if (!version || (*version != "1" && *version != "2")) return JournalProblem{Kind::NotAJournal};
  PlainPart part;
  JournalPlain& plain = part.Plain;
  plain.Version = *version == "1" ? 1 : 2;
  std::size_t persons = 0;
  // Each field is read only if the one before it was found, so testing the last one, headerText,
  // vouches for all five and makes the dereferences below valid.
  const auto digest = Field(content, at, "roster");
  const auto personsText = digest ? Field(content, at, "persons") : std::nullopt;
  const auto startText = personsText ? Field(content, at, "start") : std::nullopt;
  const auto localText = startText ? Field(content, at, "local") : std::nullopt;
  const auto headerText = localText ? Field(content, at, "header") : std::nullopt;
  // The empty line must follow at once, so an added or repeated field is refused. A header length
  // of zero is refused too, since a report header has to follow among the letters.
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
  // The views point into the caller's text, so they have to be used before that text is wiped.
  // ReadLetters depends on this check to tell a properly deciphered header from one that came out
  // wrong, as with another key.
  std::vector<std::string_view> lines;
  while (!header.empty()) {
    const std::size_t end = header.find(CrLf);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = header.substr(0, end);
    if (line.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    lines.push_back(line);
    header.remove_prefix(end + CrLf.size());
  }
  if (lines.size() != ReportHeaderLines || lines[0].empty() || lines[4].empty()) return std::nullopt;
  for (std::size_t k = 0; k < ReportHeaderLines; ++k) {
    // Lines that carry a fixed label must match it exactly; those without one hold what was typed
    // or computed and are free, apart from the first and last, which may not be empty.
    const std::string_view label = LabelOf(ReportLines[k]);
    if (!label.empty() && lines[k] != label) return std::nullopt;
  }
  return lines;
}

// The folder scans filter with this before opening anything, so results, abandoned journals and
// foreign files are passed over by name alone.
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
  // The order and spelling must stay in step with ParsePlain. HeaderBytes counts the report
  // header's bytes before enciphering, not its letters.
  std::string text;
  text += FormatTag;
  text += std::to_string(plain.Version);
  text += CrLf;
  text += "roster " + plain.RosterDigest + std::string(CrLf);
  text += "persons " + std::to_string(plain.Persons) + std::string(CrLf);
  text += "start " + MomentText(plain.StartUtc) + "Z" + std::string(CrLf);
  text += "local " + MomentText(plain.StartLocal) + std::string(CrLf);
  text += "header " + std::to_string(plain.HeaderBytes) + std::string(CrLf);
  text += CrLf;
  return text;
}

// Version 1 has no random prefix, so its report header starts with the first letter.
std::size_t PrefixBytes(const JournalPlain& plain) { return plain.Version >= 2 ? JournalPrefixBytes : 0; }

bool Hex64(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The storing line as the journal holds it.
std::string FormatMark(const StoringMark& mark) {
  std::string line(MarkTag);
  line += mark.Name;
  line += ' ';
  line += mark.LettersDigest;
  line += CrLf;
  return line;
}

// The storing line at `at` of the deciphered text, with `at` past it; nothing when what stands
// there is not a whole one.
std::optional<StoringMark> ParseMark(std::string_view text, std::size_t& at) {
  // `at` moves only past a complete line; a line cut short by an interrupted write leaves it in
  // place and so ends the text for ReadLetters.
  std::string_view rest = text.substr(at);
  if (!rest.starts_with(MarkTag)) return std::nullopt;
  rest.remove_prefix(MarkTag.size());
  const std::size_t space = rest.find(' ');
  if (space == 0 || space == std::string_view::npos || space > MaxMarkName) return std::nullopt;
  const std::string_view name = rest.substr(0, space);
  if (!std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7F; })) return std::nullopt;
  rest.remove_prefix(space + 1);
  if (rest.size() < 64 + CrLf.size() || !Hex64(rest.substr(0, 64)) || rest.substr(64, CrLf.size()) != CrLf) {
    return std::nullopt;
  }
  // With a name of 20 characters this is 6 + 20 + 1 + 64 + 2 = 93 bytes.
  at += MarkTag.size() + space + 1 + 64 + CrLf.size();
  return StoringMark{std::string(name), std::string(rest.substr(0, 64))};
}

// The rest of ReadJournal, for `content` whose plain header is `part`.
std::variant<JournalReading, JournalProblem> ReadLetters(std::string_view content, const PlainPart& part,
                                                         std::string_view key) {
  using Kind = JournalProblem::Kind;
  const std::string_view rest = content.substr(part.LettersAt);
  const std::size_t prefixBytes = PrefixBytes(part.Plain);
  // Each enciphered byte takes two letters, so a prefix and header of 150 bytes together need 300
  // letters before anything can be read.
  const std::size_t headerLetters = 2 * (prefixBytes + part.Plain.HeaderBytes);
  const std::size_t run = FirstNonLetter(rest);
  if (run < headerLetters) {
    // Only zero bytes after them: a power cut before the start's letters reached the disk.
    if (rest.find_first_not_of('\0', run) == std::string_view::npos) return JournalProblem{Kind::HeaderCut};
    // The place is counted from the start of the file, not from the first letter.
    return JournalProblem{Kind::NotLetters, part.LettersAt + run};
  }
  // A write cut in the middle of a byte leaves a single letter at the end; a run of 301 letters is
  // read as 300.
  const std::string_view letters = rest.substr(0, run / 2 * 2);

  JournalReading reading;
  reading.Plain = part.Plain;
  auto deciphered = Decipher(key, letters);
  std::string& plain = std::get<std::string>(deciphered);
  const std::string_view text(plain);
  const std::string_view header = text.substr(prefixBytes, part.Plain.HeaderBytes);
  const auto lines = HeaderLinesOf(header);
  if (!lines) {
    // What came out of the cipher is wiped on this way out as well as at the end; `lines` and
    // `header` point into it and must not be used afterwards.
    WipeString(plain);
    return JournalProblem{Kind::WrongHeader};
  }
  reading.Prefix = std::string(text.substr(0, prefixBytes));
  reading.ReportHeader = std::string(header);
  reading.ExpertCode = std::string((*lines)[1]);
  reading.ExpertName = std::string((*lines)[2]);
  // The choices, no more than the roster has pairs, then the storing lines; the first thing that
  // is neither ends the text.
  std::size_t at = prefixBytes + part.Plain.HeaderBytes;
  // Bounds the choices by the number of persons in the plain header; a digit beyond the last pair
  // ends the text instead of becoming a choice.
  const auto pairs = static_cast<std::size_t>(PairCountFor(static_cast<std::size_t>(part.Plain.Persons)));
  while (at < text.size() && reading.Choices.size() < pairs && (text[at] == '0' || text[at] == '1')) {
    reading.Choices.push_back(static_cast<std::uint8_t>(text[at] - '0'));
    ++at;
  }
  while (auto mark = ParseMark(text, at)) reading.Storing.push_back(std::move(*mark));
  // Turns the place in the text back into a place in the file. With the letters at 250 and 180
  // whole bytes of text this is 250 + 360 = 610; in a file of 615 bytes the last 5 are dropped.
  // Reopen cuts the file at this size.
  reading.WholeSize = part.LettersAt + 2 * at;
  reading.DroppedBytes = content.size() - reading.WholeSize;
  WipeString(plain);
  return reading;
}

// The roster's bytes that its digests are taken over.
std::string RosterBytes(const RosterFile& roster) {
  // A line end after the title and each name keeps the borders between them, so "ab", "c" and "a",
  // "bc" give different bytes. The order of the names counts too.
  std::string bytes = roster.Title;
  bytes += CrLf;
  for (const std::string& name : roster.Names) {
    bytes += name;
    bytes += CrLf;
  }
  return bytes;
}

// True when `name` is the result name `stored`, or one the store gives way to when that is taken
// (its -2, -3 ...).
bool NameOrSibling(std::string_view name, std::string_view stored) {
  // Compares the moments and leaves the serials out, so a match by name is no proof yet;
  // ResultStored compares the digest as well.
  const auto entry = RecogniseStoreFileName(name);
  const auto mark = RecogniseStoreFileName(stored);
  return entry && mark && entry->Kind == StoreFileKind::Result && mark->Kind == StoreFileKind::Result &&
         entry->Moment == mark->Moment;
}

}  // namespace

// The digest stands in the plain header for anyone to read, so it is keyed. FindJournal computes
// the same value for version 2 and must take the bytes in the same way.
std::string RosterDigest(const RosterFile& roster, std::string_view key) {
  std::string bytes = RosterBytes(roster);
  std::string digest = HmacSha256Hex(key, bytes);
  WipeString(bytes);
  return digest;
}

// Looks at the opening tag alone; whether the rest can be read is for ReadJournal to say.
bool IsJournal(std::string_view content) { return content.starts_with(FormatTag); }

JournalReading::~JournalReading() {
  WipeString(Prefix);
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

// Offers one journal at most: the latest start wins, then the one with more choices, then the
// greater path. Of two with the same start and 12 and 30 choices, the one with 30 is kept. A
// folder that cannot be read ends the scan, and what was found so far is returned.
std::optional<FoundJournal> FindJournal(const fs::path& outputFolder, const RosterFile& roster,
                                        std::string_view expertCode, std::string_view expertName,
                                        std::string_view key, JournalFileStore& files) {
  // The digest each version of the format holds.
  std::string bytes = RosterBytes(roster);
  // Indexed by version minus one. ParsePlain lets only versions 1 and 2 through, so the index
  // stays within the array.
  const std::string digests[] = {Sha256Hex(bytes), HmacSha256Hex(key, bytes)};
  WipeString(bytes);
  std::optional<FoundJournal> found;
  std::error_code error;
  for (fs::directory_iterator entry(outputFolder, error), end; !error && entry != end; entry.increment(error)) {
    if (!IsJournalFileName(entry->path().filename().string())) continue;
    platform::SmallFile file = platform::ReadSmallRegularFile(entry->path(), MaxStoredFileBytes);
    if (file.What != platform::SmallFile::Outcome::Read) continue;
    // The digest first: a journal of another roster is never deciphered.
    const auto plain = ParsePlain(file.Bytes);
    const auto* part = std::get_if<PlainPart>(&plain);
    if (part == nullptr || part->Plain.RosterDigest != digests[part->Plain.Version - 1] ||
        part->Plain.Persons != static_cast<int>(roster.Names.size())) {
      continue;
    }
    auto reading = ReadLetters(file.Bytes, *part, key);
    auto* read = std::get_if<JournalReading>(&reading);
    // Code and name must match byte for byte, so a difference in case or blanks makes it another
    // expert's journal.
    if (read == nullptr || read->ExpertCode != expertCode || read->ExpertName != expertName) continue;
    // Another program's live journal.
    if (files.InUse(entry->path())) continue;
    // Its result stored already (should the start have failed to remove it): done, not offered.
    if (ResultStored(outputFolder, *read)) continue;
    if (found && std::tuple(found->Reading.Plain.StartUtc, found->Reading.Choices.size(), found->Path) >
                     std::tuple(read->Plain.StartUtc, read->Choices.size(), entry->path())) {
      continue;
    }
    found = FoundJournal{entry->path(), std::move(*read)};
  }
  return found;
}

// A storing line only announces a result, as it is written before the storing. The result counts
// as stored when a whole file with a fitting name holds the very letters the line was made for.
bool ResultStored(const fs::path& outputFolder, const JournalReading& reading) {
  if (reading.Storing.empty()) return false;
  std::error_code error;
  for (fs::directory_iterator entry(outputFolder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    auto named = [&](const StoringMark& mark) { return NameOrSibling(name, mark.Name); };
    if (std::none_of(reading.Storing.begin(), reading.Storing.end(), named)) continue;
    const platform::SmallFile file = platform::ReadSmallRegularFile(entry->path(), MaxStoredFileBytes);
    if (file.What != platform::SmallFile::Outcome::Read || !IsWholeResult(file.Bytes)) continue;
    // The file ends with a line end that MarkStoring's digest does not cover, so it is left off
    // before hashing.
    const std::string digest = Sha256Hex(std::string_view(file.Bytes).substr(0, file.Bytes.size() - CrLf.size()));
    // Name and digest must fit the same storing line; one line's name with another's digest is not
    // enough.
    if (std::any_of(reading.Storing.begin(), reading.Storing.end(),
                    [&](const StoringMark& mark) { return mark.LettersDigest == digest && named(mark); })) {
      return true;
    }
  }
  return false;
}

// Goes by the storing lines alone, whatever the roster or expert. A journal that cannot be read,
// or whose removal fails, stays and is not in the returned list.
std::vector<fs::path> RemoveJournalsOfStoredResults(const fs::path& outputFolder, std::string_view key,
                                                    JournalFileStore& files) {
  std::vector<fs::path> removed;
  std::error_code error;
  for (fs::directory_iterator entry(outputFolder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!IsJournalFileName(name)) continue;
    const platform::SmallFile file = platform::ReadSmallRegularFile(entry->path(), MaxStoredFileBytes);
    if (file.What != platform::SmallFile::Outcome::Read) continue;
    const auto reading = ReadJournal(file.Bytes, key);
    const auto* read = std::get_if<JournalReading>(&reading);
    if (read != nullptr && ResultStored(outputFolder, *read) && !files.Remove(entry->path())) {
      removed.push_back(entry->path());
    }
  }
  // One sync after the loop covers all the removals.
  if (!removed.empty()) files.SyncFolder(outputFolder);
  return removed;
}

// `done` appears twice when the end was dropped: once as progress, once as the number of choices
// kept.
std::string ResumeQuestion(std::size_t done, std::int32_t pairs, bool droppedEnd) {
  std::string text(texts::ResumeFound);
  text += std::to_string(done);
  text += texts::ProgressOf;
  text += std::to_string(pairs);
  if (droppedEnd) {
    text += texts::ResumeKept;
    text += std::to_string(done);
    text += texts::ResumeDroppedEnd;
  }
  text += texts::ResumeAsk;
  return text;
}

// Setting aside has an ending of its own, since the journal is still there; the other two steps
// end with the warning that the assessment is unprotected, and with advice that depends on the
// error.
std::string JournalErrorText(const JournalError& error, std::string_view pathText) {
  const bool settingAside = error.What == JournalError::Step::SetAside;
  std::string text(settingAside                                ? texts::JournalCannotSetAside
                   : error.What == JournalError::Step::Reopen ? texts::JournalCannotReopen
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

// A folder that does not exist or cannot be listed holds no journal to find, so the answer is then
// false.
bool JournalInUseIn(const fs::path& outputFolder, JournalFileStore& files) {
  std::error_code error;
  for (fs::directory_iterator entry(outputFolder, error), end; !error && entry != end; entry.increment(error)) {
    if (IsJournalFileName(entry->path().filename().string()) && files.InUse(entry->path())) return true;
  }
  return false;
}

// The journal must be closed first: one in use is refused as busy. It keeps its moment under the
// new name and takes the first free serial, so an earlier abandoned journal is not replaced.
std::error_code AbandonJournal(const fs::path& path, JournalFileStore& files) {
  const auto name = RecogniseStoreFileName(path.filename().string());
  if (!name || name->Kind != StoreFileKind::Journal) return std::make_error_code(std::errc::invalid_argument);
  if (files.InUse(path)) return std::make_error_code(std::errc::device_or_resource_busy);
  // What the copy takes where the volume has no other way of naming.
  const platform::SmallFile content = platform::ReadSmallRegularFile(path, MaxStoredFileBytes);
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
    // The new name may stand while the old one could not be taken away; that is reported too,
    // because the journal would still be found under its old name.
    return named.Error ? named.Error : named.OldNameLeft;
  }
  return std::make_error_code(std::errc::file_exists);
}

JournalOpening Journal::Create(const fs::path& outputFolder, const RosterFile& roster, const JournalStart& start,
                               std::string_view reportHeader, std::string_view key, JournalFileStore& files) {
  // Named in the errors that come before any file exists, so that the operator still sees where
  // the journal was meant to be.
  const fs::path wanted = outputFolder / JournalName(start.Local, 1);
  // The text starts with random bytes, so that its keystream is no other text's.
  std::string text(JournalPrefixBytes, '\0');
  if (const std::error_code random = platform::SystemRandomBytes(text.data(), text.size())) {
    return JournalError{wanted, random};
  }
  std::error_code error = MakeOutputFolder(outputFolder);
  if (error) return JournalError{wanted, error};

  fs::path path;
  FileHandle file = -1;
  for (int serial = 1; serial <= MaxSerial; ++serial) {
    path = outputFolder / JournalName(start.Local, serial);
    error = files.CreateNew(path, file);
    // Only a taken name leads to the next serial: with 1 and 2 present, the third try succeeds. If
    // every serial is taken, file_exists is still in `error` after the loop and is returned below.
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
  journal->pending_ = FormatJournalPlain({FormatVersion, RosterDigest(roster, key), static_cast<int>(roster.Names.size()),
                                          start.Utc, start.Local, reportHeader.size()});
  text.append(reportHeader);
  // Enciphered with the journal's own cipher, not a separate one, so that its state stands right
  // behind the header when the first choice is appended.
  journal->Encipher(text, journal->pending_);
  WipeString(text);
  if (const std::error_code written = journal->WritePending()) {
    // Closing joins the sync thread and releases the file before it is removed; there is no point
    // in syncing a file about to go.
    journal->Close(false);
    files.Remove(path);
    return JournalError{path, written};
  }
  return journal;
}

JournalOpening Journal::Reopen(const FoundJournal& found, std::string_view key, JournalFileStore& files) {
  // What is there up to the last whole choice is written again with the next letters, from the
  // start of the file. It is read before the journal is opened for writing, which Windows would
  // not let a reader share.
  platform::SmallFile there = platform::ReadSmallRegularFile(found.Path, MaxStoredFileBytes);
  if (there.What != platform::SmallFile::Outcome::Read || there.Bytes.size() < found.Reading.WholeSize) {
    // A journal another program holds may fail to read for that very reason, so being in use is
    // reported ahead of the read error. A file shorter than WholeSize without an error of its own
    // becomes an I/O error.
    const std::error_code error = files.InUse(found.Path) ? std::make_error_code(std::errc::device_or_resource_busy)
                                  : there.Error                ? there.Error
                                                               : std::make_error_code(std::errc::io_error);
    return JournalError{found.Path, error, JournalError::Step::Reopen};
  }
  FileHandle file = -1;
  if (const std::error_code error = files.OpenToContinue(found.Path, found.Reading.WholeSize, file)) {
    return JournalError{found.Path, error, JournalError::Step::Reopen};
  }
  std::unique_ptr<Journal> journal(new Journal(found.Path, files, file, key));
  journal->pending_ = std::move(there.Bytes);
  // Cuts the damaged end from the pending letters, just as the file itself is opened for
  // WholeSize.
  journal->pending_.resize(found.Reading.WholeSize);
  // The cipher's state as the letters already there left it.
  std::string text = found.Reading.Prefix + found.Reading.ReportHeader;
  // The order must be that of the file: prefix, header, choices, storing lines. One byte too many
  // or too few and whatever is appended later would decipher as nonsense.
  for (const std::uint8_t choice : found.Reading.Choices) text += static_cast<char>('0' + choice);
  for (const StoringMark& mark : found.Reading.Storing) text += FormatMark(mark);
  std::string discarded;
  // The letters themselves are not needed, since pending_ already has them from the file; only the
  // cipher's new state matters.
  journal->Encipher(text, discarded);
  WipeString(text);
  // Lets MarkStoring recognise that the same result was noted before the interruption and not add
  // the line twice.
  if (!found.Reading.Storing.empty()) journal->lastMark_ = found.Reading.Storing.back();
  return journal;
}

Journal::Journal(fs::path path, JournalFileStore& files, FileHandle file, std::string_view key)
    : path_(std::move(path)), files_(files), file_(file), cipher_(key) {
  // Started in the body, when the mutex, the condition and the flags the loop uses have all been
  // constructed.
  syncer_ = std::thread([this] { SyncLoop(); });
}

// Makes a last try at letters an earlier write left behind. After Finish or Abandon the journal is
// closed already and there is nothing to write. The thread must be joined here, since destroying a
// joinable std::thread ends the program.
Journal::~Journal() {
  if (open_) WritePending();
  Close(true);
}

void Journal::Encipher(std::string_view plain, std::string& letters) { cipher_.Encipher(plain, letters); }

std::error_code Journal::WritePending() {
  if (!open_) return std::make_error_code(std::errc::bad_file_descriptor);
  std::size_t written = 0;
  // May write a part and still fail; `written` tells how much, so the next call goes on at the
  // right letter.
  const std::error_code error = platform::WriteAll(files_, file_, pending_, written);
  pending_.erase(0, written);  // what was not written stays for the next call
  {
    const std::lock_guard lock(mutex_);
    // Set even after an error, because some letters may have reached the file. Only the flags need
    // the lock; the sync thread does not touch pending_.
    unsynced_ = true;
  }
  wake_.notify_one();
  return error;
}

// On an error the choice's letters stay pending and go out with the next write. The choice must
// not be appended again, or it would stand in the journal twice.
std::error_code Journal::Append(std::uint8_t choice) {
  const char digit = static_cast<char>('0' + (choice != 0 ? 1 : 0));
  Encipher(std::string_view(&digit, 1), pending_);
  return WritePending();
}

std::error_code Journal::MarkStoring(std::string_view resultName, std::string_view letters) {
  StoringMark mark{std::string(resultName), Sha256Hex(letters)};
  // Storing again: the line stands already, or waits among the pending letters.
  if (lastMark_ != mark) {
    Encipher(FormatMark(mark), pending_);
    lastMark_ = std::move(mark);
  } else if (pending_.empty()) {
    return {};
  }
  if (const std::error_code error = WritePending()) return error;
  // Synced here on the caller's thread, not left to the loop, so that on success the line is on
  // the disk before the caller goes on to store the result.
  return files_.Sync(file_);
}

void Journal::SyncLoop() {
  bool folderSynced = false;
  // Set one interval back, so the first letters are synced without waiting.
  auto last = std::chrono::steady_clock::now() - JournalSyncInterval;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return unsynced_ || stopping_; });
    // Gathers the writes of one interval into a single sync; only stopping cuts the wait short.
    if (!stopping_) wake_.wait_until(lock, last + JournalSyncInterval, [this] { return stopping_; });
    if (stopping_ && (!syncOnStop_ || !unsynced_)) break;
    // Cleared before the sync, not after it: letters written while the sync runs set it again and
    // get a round of their own.
    unsynced_ = false;
    // The sync may be slow, and holding the lock through it would make WritePending wait for the
    // disk.
    lock.unlock();
    files_.Sync(file_);
    if (!folderSynced) {
      // The file's name is an entry in the folder, so the folder is synced as well; once is
      // enough, as the name does not change while the loop runs.
      files_.SyncFolder(path_.parent_path());
      folderSynced = true;
    }
    last = std::chrono::steady_clock::now();
    lock.lock();
    if (stopping_ && !unsynced_) break;
  }
}

// May be called more than once: a second call finds no thread to join and no open file, and
// returns no error.
std::error_code Journal::Close(bool sync) {
  if (syncer_.joinable()) {
    {
      // Set under the lock, so the loop cannot test the flags, miss the change and then sleep
      // through the wake-up.
      const std::lock_guard lock(mutex_);
      stopping_ = true;
      syncOnStop_ = sync;
    }
    wake_.notify_one();
    // The file is closed after this, because the loop may still be syncing through its handle.
    syncer_.join();
  }
  // A fresh stream over no key takes the place of the state, which would give the key away.
  cipher_ = Pc1Stream(std::string_view{});
  if (!open_) return {};
  open_ = false;
  return files_.Close(file_);
}

// For a result that is stored: the journal is closed without a sync and removed. If the removal
// fails the file stays, and RemoveJournalsOfStoredResults can remove it by its storing line.
std::error_code Journal::Finish() {
  Close(false);
  const std::error_code error = files_.Remove(path_);
  if (!error) files_.SyncFolder(path_.parent_path());
  return error;
}

// The choices are kept, so what is pending is written and synced first. Closing has to come before
// AbandonJournal, which reads the content from the file and refuses one in use.
std::error_code Journal::Abandon() {
  if (open_) WritePending();
  Close(true);
  return AbandonJournal(path_, files_);
}

}  // namespace zorq
