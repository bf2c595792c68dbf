#pragma once
// The roster file "Input/Persons.txt" beside the program: Windows-1251 text, a title line and
// then one person per line, in roster order. Lines are taken exactly as they stand.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorq {

inline constexpr std::size_t MinRosterNames = 2;
inline constexpr std::size_t MaxRosterNames = 255;

struct RosterFile {
  std::string Title;               // line 1
  std::vector<std::string> Names;  // every further line; position k is Names[k - 1]

  friend bool operator==(const RosterFile&, const RosterFile&) = default;
};

enum class RosterErrorKind {
  CannotOpen,    // missing, unreadable, or not a file
  NoLines,       // the file holds no line at all
  TooFewNames,   // fewer than MinRosterNames names
  TooManyNames,  // more than MaxRosterNames names
};

struct RosterError {
  RosterErrorKind Kind = RosterErrorKind::CannotOpen;
  std::filesystem::path Path;  // full path of the roster file
  std::size_t NameCount = 0;   // names found, for the two count errors
};

using RosterLoadResult = std::variant<RosterFile, RosterError>;

// Full path of the roster file for the folder that holds the program.
std::filesystem::path RosterPath(const std::filesystem::path& programFolder);

// Cuts text into lines: CR LF, a lone CR and a lone LF end a line; a NUL ends the text; a last
// line without a line end counts; a line end at the very end adds no empty line.
std::vector<std::string> SplitRosterLines(std::string_view text);

// Reads and checks the roster beside the program. Reading changes nothing anywhere, so a
// failed load leaves everything as it was and can simply be repeated.
RosterLoadResult LoadRoster(const std::filesystem::path& programFolder);

// What is wrong, as Windows-1251 text, with `pathText` standing for the file's path (the
// caller gives it in Windows-1251); the overload without it uses the path's own bytes.
std::string RosterErrorText(const RosterError& error, std::string_view pathText);
std::string RosterErrorText(const RosterError& error);
// What the operator can do about it, as Windows-1251 text.
std::string_view RosterErrorAdvice(const RosterError& error);

}  // namespace zorq
