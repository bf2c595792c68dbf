#include "RosterFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "Texts.h"

namespace zorq {

std::filesystem::path RosterPath(const std::filesystem::path& programFolder) {
  return programFolder / "Input" / "Persons.txt";
}

std::vector<std::string> SplitRosterLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(text.substr(start, pos - start));
    if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
    start = pos + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

RosterLoadResult LoadRoster(const std::filesystem::path& programFolder) {
  const std::filesystem::path path = RosterPath(programFolder);
  const auto failure = [&path](RosterErrorKind kind, std::size_t names = 0) {
    return RosterError{kind, path, names};
  };

  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return failure(RosterErrorKind::CannotOpen);
  std::ifstream in(path, std::ios::binary);
  if (!in) return failure(RosterErrorKind::CannotOpen);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return failure(RosterErrorKind::CannotOpen);

  std::vector<std::string> lines = SplitRosterLines(text);
  if (lines.empty()) return failure(RosterErrorKind::NoLines);
  const std::size_t names = lines.size() - 1;
  if (names < MinRosterNames) return failure(RosterErrorKind::TooFewNames, names);
  if (names > MaxRosterNames) return failure(RosterErrorKind::TooManyNames, names);

  RosterFile roster;
  roster.Title = std::move(lines.front());
  roster.Names.assign(std::make_move_iterator(lines.begin() + 1),
                      std::make_move_iterator(lines.end()));
  return roster;
}

std::string RosterErrorText(const RosterError& error, std::string_view pathText) {
  std::string text;
  switch (error.Kind) {
    case RosterErrorKind::CannotOpen:
      text = texts::CannotOpenFile;
      text += pathText;
      break;
    case RosterErrorKind::NoLines:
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
  }
  return text;
}

std::string RosterErrorText(const RosterError& error) {
  return RosterErrorText(error, error.Path.string());
}

std::string_view RosterErrorAdvice(const RosterError& error) {
  switch (error.Kind) {
    case RosterErrorKind::CannotOpen: return texts::AdviceCannotOpen;
    case RosterErrorKind::NoLines: return texts::AdviceNoLines;
    case RosterErrorKind::TooFewNames: return texts::AdviceTooFew;
    case RosterErrorKind::TooManyNames: return texts::AdviceTooMany;
  }
  return {};
}

}  // namespace zorq
