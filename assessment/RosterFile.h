#pragma once
// The roster file "Input/Persons.txt" beside the program: Windows-1251 text, a title line and
// then one person per line, in roster order. Lines are taken exactly as they stand. A roster saved
// as UTF-8 (as today's editors do) is taken as such and converted to Windows-1251.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace zorq {

class CodePage;

inline constexpr std::size_t MinRosterNames = 2;
inline constexpr std::size_t MaxRosterNames = 255;
// 255 long names need a small part of this; a larger file is refused before it is read.
inline constexpr std::uintmax_t MaxRosterBytes = 1024 * 1024;

struct RosterFile {
  std::string Title;               // line 1
  std::vector<std::string> Names;  // every further line; position k is Names[k - 1]

  friend bool operator==(const RosterFile&, const RosterFile&) = default;
};

enum class RosterErrorKind {
  CannotOpen,     // missing, unreadable, or a folder; Reason says why
  NoRosterFolder, // the folder Input itself is missing; Path is that folder
  NotAFile,       // a pipe, a device or a socket stands in its place
  TooLarge,       // more than MaxRosterBytes; FileSize holds the size
  NoLines,        // the file holds no line at all
  TooFewNames,    // fewer than MinRosterNames names
  TooManyNames,   // more than MaxRosterNames names
  NotUtf8,        // marked as UTF-8, but line Line is not UTF-8
  NotInCp1251,    // UTF-8 line Line holds a character that Windows-1251 lacks
  EmptyName,      // name line Line is empty or spaces and tabs only
};

struct RosterError {
  RosterErrorKind Kind = RosterErrorKind::CannotOpen;
  std::filesystem::path Path;  // full path of the roster file (of its folder for NoRosterFolder)
  std::size_t NameCount = 0;   // names found, for the two count errors
  std::error_code Reason;      // the system's reason, for CannotOpen
  std::uintmax_t FileSize = 0; // for TooLarge
  std::size_t Line = 0;        // line of the file, the title being line 1
};

using RosterLoadResult = std::variant<RosterFile, RosterError>;

// Full path of the roster file for the folder that holds the program.
std::filesystem::path RosterPath(const std::filesystem::path& programFolder);

// Cuts text into lines: CR LF, a lone CR and a lone LF end a line; a NUL ends the text; a last
// line without a line end counts; a line end at the very end adds no empty line.
std::vector<std::string> SplitRosterLines(std::string_view text);
// The same, but makes only the first `keep` lines (into `lines`); returns how many there are.
std::size_t SplitRosterLines(std::string_view text, std::size_t keep, std::vector<std::string>& lines);

// True when `text` is well-formed UTF-8: no stray or missing continuation byte, no overlong
// form, no surrogate, nothing above U+10FFFF.
bool IsUtf8(std::string_view text);

// The byte-order mark with which an editor (Notepad) may begin a UTF-8 file.
inline constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

// Checks the bytes of a roster file and makes the roster, as LoadRoster does after reading the
// file (see there); an error carries no Path.
RosterLoadResult ParseRoster(std::string_view bytes, const CodePage& codePage);

// Reads and checks the roster beside the program. A file that is UTF-8 (marked so by a
// byte-order mark, or well-formed UTF-8 holding a byte above 0x7F, which Windows-1251 Cyrillic
// text practically never is) is converted through `codePage`; any other file is Windows-1251
// and taken byte for byte. Reading changes nothing anywhere, so a failed load leaves
// everything as it was and can simply be repeated.
RosterLoadResult LoadRoster(const std::filesystem::path& programFolder, const CodePage& codePage);

// What is wrong, as Windows-1251 text, with `pathText` standing for the file's path (the
// caller gives it in Windows-1251); the overload without it uses the path's own bytes.
std::string RosterErrorText(const RosterError& error, std::string_view pathText);
std::string RosterErrorText(const RosterError& error);
// What the operator can do about it, as Windows-1251 text.
std::string RosterErrorAdvice(const RosterError& error);

}  // namespace zorq
