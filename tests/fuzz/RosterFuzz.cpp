// The roster reader over any bytes a roster file can hold, with the program's own converter.
// Beyond the sanitizers, each input is held against a line splitter and a UTF-8 verdict made
// apart from the reader's (a character loop, Qt's decoder), and an accepted roster against the
// rules every roster keeps.

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "QtCodePage.h"
#include "RosterFile.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "roster_fuzz: %s\n", what);
  std::abort();
}

// The roster's line rule taken one character at a time: CR LF, a lone CR and a lone LF end a
// line, a NUL ends the text, and a last line counts only when something stands on it.
std::vector<std::string> PlainLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool afterCr = false;
  for (const char c : text) {
    if (c == '\0') break;
    if (c == '\n' && afterCr) {
      afterCr = false;
      continue;
    }
    afterCr = c == '\r';
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool QtReadsUtf8(std::string_view bytes) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // decode() gives a lazy result: the text is made, and errors found, only as it is taken.
  const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !decoder.hasError();
}

bool HasByteAbove7F(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

bool Blank(std::string_view line) {
  for (const char c : line) {
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

bool HoldsLineEndOrNul(std::string_view line) {
  return line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const zorq::CodePage& codePage = zorq::platform::Cp1251CodePage();

  // The splitter, whole and bounded.
  const std::vector<std::string> plain = PlainLines(bytes);
  Require(zorq::SplitRosterLines(bytes) == plain, "SplitRosterLines differs from the plain splitter");
  const std::size_t keep = size == 0 ? 0 : data[0] % 8;
  std::vector<std::string> kept{"left from before"};
  const std::size_t counted = zorq::SplitRosterLines(bytes, keep, kept);
  Require(counted == plain.size(), "the bounded split counts other lines");
  Require(kept == std::vector<std::string>(plain.begin(), plain.begin() + std::min(keep, plain.size())),
          "the bounded split keeps other lines");

  Require(zorq::IsUtf8(bytes) == QtReadsUtf8(bytes), "IsUtf8 and Qt's decoder disagree");

  // The encoding the file is read in, decided apart from the reader.
  std::string_view text = bytes.substr(0, bytes.find('\0'));
  const bool marked = text.starts_with("\xEF\xBB\xBF");
  if (marked) text.remove_prefix(3);
  const bool utf8 = marked || (HasByteAbove7F(text) && QtReadsUtf8(text));
  const std::vector<std::string> lines = PlainLines(text);
  // Line `k` of the file as the roster holds it, when it can hold it.
  const auto taken = [&](std::size_t k) -> std::optional<std::string> {
    if (!utf8) return lines[k];
    if (!QtReadsUtf8(lines[k])) return std::nullopt;
    return codePage.Utf8ToCp1251(lines[k]);
  };

  const zorq::RosterLoadResult result = zorq::ParseRoster(bytes, codePage);
  const std::size_t names = lines.empty() ? 0 : lines.size() - 1;
  const bool countFits = names >= zorq::MinRosterNames && names <= zorq::MaxRosterNames;

  if (const auto* roster = std::get_if<zorq::RosterFile>(&result)) {
    Require(countFits, "a roster of too few or too many names is accepted");
    Require(roster->Names.size() == names, "the roster holds another number of names than lines");
    Require(!HoldsLineEndOrNul(roster->Title), "the title holds a line end or a NUL");
    Require(taken(0) == roster->Title, "the title is not line 1 as it stands");
    for (std::size_t k = 0; k < names; ++k) {
      const std::string& name = roster->Names[k];
      Require(!Blank(name), "a blank name is accepted");
      Require(!HoldsLineEndOrNul(name), "a name holds a line end or a NUL");
      Require(taken(k + 1) == name, "a name is not its line as it stands");
      // The conversion loses nothing: the name reads back as the line of the file.
      if (utf8) Require(codePage.Cp1251ToUtf8(name) == lines[k + 1], "a UTF-8 name does not read back");
    }
    return 0;
  }

  const auto& error = std::get<zorq::RosterError>(result);
  Require(error.Path.empty(), "the bytes' reader names a path");
  Require(!zorq::RosterErrorText(error).empty() && !zorq::RosterErrorAdvice(error).empty(),
          "an error without a text or an advice");
  using Kind = zorq::RosterErrorKind;
  switch (error.Kind) {
    case Kind::NoLines: Require(lines.empty(), "NoLines for a file with lines"); return 0;
    case Kind::TooFewNames:
    case Kind::TooManyNames:
      Require(!lines.empty() && !countFits && error.NameCount == names &&
                  (error.Kind == Kind::TooFewNames) == (names < zorq::MinRosterNames),
              "a count error that does not match the lines");
      return 0;
    case Kind::NotUtf8:
    case Kind::NotInCp1251:
    case Kind::EmptyName: break;
    default: Require(false, "an error that only reading a file can give"); return 0;
  }
  Require(countFits, "a line error on a roster whose count is wrong");
  Require(error.Line >= 1 && error.Line <= lines.size(), "the error's line is outside the file");
  const std::size_t at = error.Line - 1;
  // The first line at fault is named: every line before it is fine.
  for (std::size_t k = 0; k < at; ++k) {
    const std::optional<std::string> line = taken(k);
    Require(line && (k == 0 || !Blank(*line)), "an earlier line at fault is passed over");
  }
  switch (error.Kind) {
    case Kind::NotUtf8: Require(utf8 && !QtReadsUtf8(lines[at]), "NotUtf8 for a line that is UTF-8"); break;
    case Kind::NotInCp1251:
      Require(utf8 && QtReadsUtf8(lines[at]) && !codePage.Utf8ToCp1251(lines[at]),
              "NotInCp1251 for a line the code page holds");
      break;
    default: {
      const std::optional<std::string> line = taken(at);
      Require(at > 0 && line && Blank(*line), "EmptyName for a line with a name");
    }
  }
  return 0;
}
