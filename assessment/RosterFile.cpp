/*
 * Turns the bytes of a roster into a title and a list of names, or into an error that says which
 * check failed and on which line. LoadRoster reads the file under a size limit and hands the bytes
 * to ParseRoster, which settles the encoding for the whole text, splits it into lines, checks the
 * count and then converts and checks line by line. The first failed check ends the load, so an
 * error describes one fault. RosterErrorText and RosterErrorAdvice later turn that error into
 * wording, using just the fields that its kind fills in.
 */
#include "RosterFile.h"

#include <algorithm>
#include <iterator>

#include "CodePage.h"
#include "FileRead.h"
#include "SystemReason.h"
#include "Texts.h"

namespace zorq {
namespace {

// The cast matters where char is signed: a byte such as 0xC0 would be negative there and would
// pass as less than 0x80.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// An empty line counts as blank too, since the search finds nothing in it.
bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

std::filesystem::path RosterPath(const std::filesystem::path& programFolder) {
  return programFolder / "Input" / "Persons.txt";
}

// Works in one pass over the text. For "a\r\n\nb" it takes "a", skips the LF that belongs to the
// CR, takes an empty line at the second LF and "b" after the loop, and returns 3. Empty text
// returns 0, while a single line end returns 1.
std::size_t SplitRosterLines(std::string_view text, std::size_t keep, std::vector<std::string>& lines) {
  // Without a NUL, find gives npos and substr keeps the whole text.
  text = text.substr(0, text.find('\0'));
  lines.clear();
  std::size_t count = 0;
  const auto take = [&](std::size_t start, std::size_t end) {
    // The count goes up for every line, also past `keep`, so the caller learns the true number
    // while memory stays bounded.
    if (count++ < keep) lines.emplace_back(text.substr(start, end - start));
  };
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c != '\r' && c != '\n') continue;
    take(start, pos);
    // Steps over the LF of a CR LF pair; otherwise each such line end would add an empty line.
    if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
    start = pos + 1;
  }
  // Text left after the last line end is a line of its own; when the text stops right at a line
  // end, start equals the size and nothing is added.
  if (start < text.size()) take(start, text.size());
  return count;
}

std::vector<std::string> SplitRosterLines(std::string_view text) {
  std::vector<std::string> lines;
  // The largest size_t serves as "no limit", so every line is made.
  SplitRosterLines(text, static_cast<std::size_t>(-1), lines);
  return lines;
}

// Walks from lead byte to lead byte; the lead fixes the length of the sequence and the range of
// its second byte. Empty text is well-formed.
bool IsUtf8(std::string_view text) {
  const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  std::size_t pos = 0;
  while (pos < text.size()) {
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
      ++pos;
      continue;
    }
    // The range of the first continuation byte excludes overlong forms, surrogates and code
    // points above U+10FFFF; further continuation bytes are 0x80..0xBF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    // Leads 0xC0 and 0xC1 could only start overlong forms of ASCII, so two-byte sequences begin at
    // 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // After 0xE0 a second byte below 0xA0 would encode something under U+0800, which fits in two
      // bytes; after 0xED one above 0x9F would reach the surrogates from U+D800.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Must come before the continuation bytes are read, as a sequence cut off by the end of the
    // text would otherwise be read past it.
    if (text.size() - pos < length) return false;
    if (byte(pos + 1) < low || byte(pos + 1) > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (byte(pos + k) < 0x80 || byte(pos + k) > 0xBF) return false;
    }
    pos += length;
  }
  return true;
}

// The checks run in a fixed order: no lines, number of names, then each line. A wrong count is
// therefore reported even when some line is also faulty.
RosterLoadResult ParseRoster(std::string_view bytes, const CodePage& codePage) {
  const auto failure = [](RosterErrorKind kind) {
    RosterError error;
    error.Kind = kind;
    return error;
  };

  // Cut before the encoding is judged, so bytes after a NUL have no say in it.
  std::string_view text = bytes.substr(0, bytes.find('\0'));
  const bool marked = text.starts_with(Utf8Mark);
  if (marked) text.remove_prefix(Utf8Mark.size());
  // Pure ASCII needs no conversion, being the same in both encodings. Without a mark the whole
  // text must be well-formed, so one bad sequence makes the file count as Windows-1251 instead of
  // raising NotUtf8.
  const bool utf8 = marked || (!IsAscii(text) && IsUtf8(text));

  // Only the lines a roster can hold are made; the rest are just counted.
  std::vector<std::string> lines;
  // One more than the name limit, for the title. With 300 lines, 256 are made, yet count is 300
  // and the error reports 299 names.
  const std::size_t count = SplitRosterLines(text, 1 + MaxRosterNames, lines);
  if (count == 0) return failure(RosterErrorKind::NoLines);
  const std::size_t names = count - 1;
  if (names < MinRosterNames || names > MaxRosterNames) {
    RosterError error =
        failure(names < MinRosterNames ? RosterErrorKind::TooFewNames : RosterErrorKind::TooManyNames);
    error.NameCount = names;
    return error;
  }

  // The first line at fault, in the order of the file.
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const auto atLine = [&](RosterErrorKind kind) {
      RosterError error = failure(kind);
      error.Line = k + 1;
      return error;
    };
    if (utf8) {
      // Can fail only in a marked file. Splitting does no harm to well-formed text, because CR and
      // LF bytes never occur inside a multi-byte sequence.
      if (!IsUtf8(lines[k])) return atLine(RosterErrorKind::NotUtf8);
      std::optional<std::string> converted = codePage.Utf8ToCp1251(lines[k]);
      if (!converted) return atLine(RosterErrorKind::NotInCp1251);
      lines[k] = std::move(*converted);
    }
    // Checked after conversion, on the bytes that will be stored. The title, at k = 0, may be
    // blank.
    if (k > 0 && IsBlank(lines[k])) return atLine(RosterErrorKind::EmptyName);
  }

  // The count check guarantees at least three lines here, so front() and begin() + 1 are valid.
  RosterFile roster;
  roster.Title = std::move(lines.front());
  roster.Names.assign(std::make_move_iterator(lines.begin() + 1),
                      std::make_move_iterator(lines.end()));
  return roster;
}

RosterLoadResult LoadRoster(const std::filesystem::path& programFolder, const CodePage& codePage) {
  const std::filesystem::path path = RosterPath(programFolder);
  const auto failure = [&path](RosterErrorKind kind) {
    RosterError error;
    error.Kind = kind;
    error.Path = path;
    return error;
  };

  // Every outcome but Read returns from the switch, so file.Bytes is used only after a successful
  // read.
  const platform::SmallFile file = platform::ReadSmallRegularFile(path, MaxRosterBytes);
  switch (file.What) {
    case platform::SmallFile::Outcome::Read: break;
    case platform::SmallFile::Outcome::CannotOpen:
    case platform::SmallFile::Outcome::CannotRead: {
      // A missing folder is named as such: the operator is to make it, not only the file.
      std::error_code folderError;
      // The error_code overload keeps is_directory from throwing; if the folder cannot be
      // examined, it counts as missing too.
      if (file.Error == std::errc::no_such_file_or_directory &&
          !std::filesystem::is_directory(path.parent_path(), folderError)) {
        RosterError error = failure(RosterErrorKind::NoRosterFolder);
        error.Path = path.parent_path();
        error.Reason = file.Error;
        return error;
      }
      RosterError error = failure(RosterErrorKind::CannotOpen);
      error.Reason = file.Error;
      return error;
    }
    case platform::SmallFile::Outcome::NotAFile: return failure(RosterErrorKind::NotAFile);
    case platform::SmallFile::Outcome::TooLarge: {
      RosterError error = failure(RosterErrorKind::TooLarge);
      error.FileSize = file.Size;
      return error;
    }
  }

  RosterLoadResult result = ParseRoster(file.Bytes, codePage);
  // ParseRoster knows no path, so its errors receive it here.
  if (auto* error = std::get_if<RosterError>(&result)) error->Path = path;
  return result;
}

// Each case assembles fixed texts around the path and the one number its kind carries.
std::string RosterErrorText(const RosterError& error, std::string_view pathText) {
  std::string text;
  // Shared by the three kinds that point at a line; error.Line already counts from 1.
  const auto inRosterLine = [&](std::string_view begin, std::string_view middle,
                                std::string_view end) {
    text = begin;
    text += pathText;
    text += middle;
    text += std::to_string(error.Line);
    text += end;
  };
  switch (error.Kind) {
    case RosterErrorKind::CannotOpen:
    case RosterErrorKind::NotAFile:
      // The platform's wording on the first line, the reason on the next.
      text = texts::CannotOpenFile;
      text += pathText;
      text += '\n';
      text += error.Kind == RosterErrorKind::NotAFile ? std::string(texts::ReasonNotAFile)
                                                      : SystemReason(error.Reason);
      break;
    case RosterErrorKind::NoRosterFolder:
      text = texts::RosterFolderMissing;
      text += pathText;
      text += texts::RosterFolderMissingEnd;
      break;
    case RosterErrorKind::TooLarge:
      text = texts::RosterFile;
      text += pathText;
      text += texts::RosterTooLargeTakes;
      text += std::to_string(error.FileSize);
      text += texts::RosterTooLargeLimit;
      text += std::to_string(MaxRosterBytes);
      text += texts::RosterTooLargeBytes;
      break;
    case RosterErrorKind::NoLines:
      // The zero is fixed text: this kind arises only when the line count is 0, and neither path
      // nor number is added.
      text = texts::ListIndexOutOfBounds;
      text += "(0)";
      break;
    case RosterErrorKind::TooFewNames:
    case RosterErrorKind::TooManyNames:
      text = texts::RosterCountIn;
      text += pathText;
      text += texts::RosterCountNames;
      text += std::to_string(error.NameCount);
      text += error.Kind == RosterErrorKind::TooFewNames ? texts::RosterTooFew
                                                         : texts::RosterTooMany;
      break;
    case RosterErrorKind::NotUtf8:
      inRosterLine(texts::RosterFile, texts::RosterMarkedUtf8Line, texts::RosterLineNotUtf8);
      break;
    case RosterErrorKind::NotInCp1251:
      inRosterLine(texts::RosterFile, texts::RosterUtf8Line, texts::RosterLineNotInCp1251);
      break;
    case RosterErrorKind::EmptyName:
      inRosterLine(texts::RosterCountIn, texts::RosterLine, texts::RosterLineEmpty);
      break;
  }
  return text;
}

std::string RosterErrorText(const RosterError& error) {
  return RosterErrorText(error, error.Path.string());
}

// Only the kinds whose remedy lies in one particular line include its number; the others return a
// fixed text.
std::string RosterErrorAdvice(const RosterError& error) {
  const auto withLine = [&error](std::string_view begin, std::string_view end) {
    std::string text(begin);
    text += std::to_string(error.Line);
    text += end;
    return text;
  };
  switch (error.Kind) {
    case RosterErrorKind::CannotOpen:
    case RosterErrorKind::NotAFile: return std::string(texts::AdviceCannotOpen);
    case RosterErrorKind::NoRosterFolder: return std::string(texts::AdviceNoRosterFolder);
    case RosterErrorKind::TooLarge: return std::string(texts::AdviceTooLarge);
    case RosterErrorKind::NoLines: return std::string(texts::AdviceNoLines);
    case RosterErrorKind::TooFewNames: return std::string(texts::AdviceTooFew);
    case RosterErrorKind::TooManyNames: return std::string(texts::AdviceTooMany);
    case RosterErrorKind::NotUtf8: return std::string(texts::AdviceNotUtf8);
    case RosterErrorKind::NotInCp1251:
      return withLine(texts::AdviceNotInCp1251Line, texts::AdviceNotInCp1251End);
    case RosterErrorKind::EmptyName: return withLine(texts::AdviceEmptyLine, texts::AdviceEmptyLineEnd);
  }
  // Reached only by a value outside the enumeration, which gets empty advice.
  return {};
}

}  // namespace zorq
