#include "Output.h"

#ifdef ZORQ_RESULTS_WORKBOOK
#include <xlsxwriter.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "ResultsTexts.h"

namespace zorq::results {

namespace {

using analysis::ExpertStatistics;
using analysis::JointStatistics;

// A number as printf writes it with `format` and `precision` ("%.*f", "%.*g", "%.*e"), by
// to_chars, which the standard holds to the same text and which costs a fraction of printf: a
// summary writes a rank for every person of every expert.
std::string Printed(double value, std::chars_format format, int precision) {
  char text[400];  // the longest double in fixed notation with a few decimals
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, format, precision);
  return error == std::errc() ? std::string(text, end) : std::string();
}

// Fixed decimals for the terminal.
std::string Fixed(double value, int decimals) { return Printed(value, std::chars_format::fixed, decimals); }

// A probability for the terminal: three significant digits, never written as zero.
std::string Probability(double p) {
  return p > 0 && p < 0.0001 ? Printed(p, std::chars_format::scientific, 2) : Printed(p, std::chars_format::general, 3);
}

// Characters on screen of UTF-8 text (each code point taken as one column).
std::size_t Columns(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The layout of the terminal's tables: cells two spaces apart, a name column aligned left and
// the numbers right, no spaces at the end of a row.
constexpr std::size_t CellGap = 2;

// `cell`, `columns` characters of it on screen, at `out` in a column `width` wide, aligned left
// or right; the end of what was written.
char* PutCell(char* out, std::string_view cell, std::size_t columns, std::size_t width, bool left) {
  const std::size_t padding = width - columns;
  if (!left) out = std::fill_n(out, padding, ' ');
  out = std::copy(cell.begin(), cell.end(), out);
  return left ? std::fill_n(out, padding, ' ') : out;
}

// The gap before a cell that is not a row's first.
char* PutGap(char* out) { return std::fill_n(out, CellGap, ' '); }

// Ends the row that began at `row` and runs to `at`: its spaces at the end dropped, and a line
// feed; the end of the row.
char* EndRow(char* row, char* at) {
  while (at > row && at[-1] == ' ') --at;
  *at++ = '\n';
  return at;
}

// Copies in blocks of 16 bytes, so that a row of short cells costs a few stores rather than a
// library call for each cell: the source and the destination must both have 15 bytes of room
// after the `n` taken.
constexpr std::size_t Slack = 15;
char* CopyOver(char* out, const char* from, std::size_t n) {
  for (std::size_t k = 0; k < n; k += 16) std::memcpy(out + k, from + k, 16);
  return out + n;
}

// `n` spaces, the same way.
char* SpacesOver(char* out, std::size_t n) {
  static constexpr char Spaces[] = "                ";
  for (std::size_t k = 0; k < n; k += 16) std::memcpy(out + k, Spaces, 16);
  return out + n;
}

// A table for the terminal: its cells row by row, Width of them to a row. The cells are views of
// texts kept elsewhere.
struct Table {
  std::size_t Width = 0;
  std::vector<std::string_view> Cells;
};

// The table's rows in columns, added to `text`, the column `nameColumn` aligned left. Written into
// the string's own bytes, sized once: appending cell by cell cost more than the rest of a text.
void AppendTable(std::string& text, const Table& table, std::size_t nameColumn) {
  std::vector<std::size_t> widths(table.Width, 0);
  std::vector<std::size_t> columns;
  columns.reserve(table.Cells.size());
  for (const std::string_view cell : table.Cells) columns.push_back(Columns(cell));
  std::size_t bytes = 0;
  for (std::size_t k = 0, c = 0; k < table.Cells.size(); ++k, c = c + 1 == table.Width ? 0 : c + 1) {
    widths[c] = std::max(widths[c], columns[k]);
    bytes += table.Cells[k].size() - columns[k];
  }
  const std::size_t rows = table.Cells.size() / table.Width;
  for (const std::size_t width : widths) bytes += (width + CellGap) * rows;
  const std::size_t start = text.size();
  text.resize(start + bytes + rows);
  char* const begin = text.data();
  char* at = begin + start;
  char* row = at;
  for (std::size_t k = 0, c = 0; k < table.Cells.size(); ++k, c = c + 1 == table.Width ? 0 : c + 1) {
    if (c > 0) at = PutGap(at);
    at = PutCell(at, table.Cells[k], columns[k], widths[c], c == nameColumn);
    if (c + 1 == table.Width) row = at = EndRow(row, at);
  }
  text.resize(static_cast<std::size_t>(at - begin));
}

// Room for a number's text at `out` in the functions below.
constexpr std::size_t NumberRoom = 32;

// The texts of 0 to 255, the wins and the whole part of the ranks of a roster: each in its first
// bytes, its length in the last.
constexpr std::array<std::array<char, 4>, 256> SmallIntegers = [] {
  std::array<std::array<char, 4>, 256> texts{};
  for (std::size_t v = 0; v < texts.size(); ++v) {
    std::size_t length = 0;
    if (v >= 100) texts[v][length++] = static_cast<char>('0' + v / 100);
    if (v >= 10) texts[v][length++] = static_cast<char>('0' + v / 10 % 10);
    texts[v][length++] = static_cast<char>('0' + v % 10);
    texts[v][3] = static_cast<char>(length);
  }
  return texts;
}();

// A whole number at `out` (room for NumberRoom characters); the end of its text. The numbers of
// a roster's size from the table, the rest by to_chars, which writes the same.
template <class Integer>
char* IntegerChars(char* out, Integer value) {
  if (value >= 0 && value < static_cast<Integer>(SmallIntegers.size())) {
    const auto& text = SmallIntegers[static_cast<std::size_t>(value)];
    std::memcpy(out, text.data(), text.size());
    return out + text[3];
  }
  return std::to_chars(out, out + NumberRoom, value).ptr;
}

// The texts of the ranks of a roster, 0.5 to 255.5 by halves, from their halves: each in its
// first bytes, its length in the last.
constexpr std::array<std::array<char, 8>, 2 * SmallIntegers.size()> HalfRanks = [] {
  std::array<std::array<char, 8>, 2 * SmallIntegers.size()> texts{};
  for (std::size_t halves = 1; halves < texts.size(); ++halves) {
    const auto& whole = SmallIntegers[halves / 2];
    std::size_t length = static_cast<std::size_t>(whole[3]);
    for (std::size_t k = 0; k < length; ++k) texts[halves][k] = whole[k];
    if (halves % 2 != 0) {
      texts[halves][length++] = '.';
      texts[halves][length++] = '5';
    }
    texts[halves][7] = static_cast<char>(length);
  }
  return texts;
}();

// A rank, whole or with one decimal, written at `out` (room for NumberRoom characters); the end
// of its text. The ranks are whole or halves (the mean of two whole ranks), and those of a roster
// come from the table of their halves, the texts the general conversion gives them: that
// conversion, a rank for every person of every expert, cost about a fortieth of the summary's
// processor time. Any other value goes through it (nothing written when it does not fit).
char* RankChars(char* out, double rank) {
  const double halves = 2 * rank;
  if (rank > 0 && halves < static_cast<double>(HalfRanks.size()) && std::floor(halves) == halves) {
    const auto& text = HalfRanks[static_cast<std::size_t>(halves)];
    std::memcpy(out, text.data(), text.size());
    return out + text[7];
  }
  const auto [end, error] =
      std::to_chars(out, out + NumberRoom, rank, std::chars_format::fixed, std::floor(rank) == rank ? 0 : 1);
  return error == std::errc() ? end : out;
}

std::string RankText(double rank) {
  char text[NumberRoom];
  return std::string(text, RankChars(text, rank));
}

std::string ExpertSentence(const ExpertStatistics& s) {
  return std::string(s.Random ? texts::ReadsRandom : texts::ReadsConsistent) + Probability(s.PValue) + ".";
}

std::string JointSentence(const JointStatistics& s) {
  if (!s.PValue) return std::string(texts::ReadsTwoExpertsU) + Fixed(s.Agreement, 3) + std::string(texts::ReadsTwoExperts);
  const bool agree = *s.PValue < analysis::RandomThreshold;
  return std::string(agree ? texts::ReadsAgreement : texts::ReadsNoAgreement) + Probability(*s.PValue) + ".";
}

}  // namespace

std::string NumberText(double value) {
  if (!std::isfinite(value)) return "null";
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "null";
}

namespace {

// The roster's names as printable UTF-8, and the first two columns of an expert's table laid
// out, which are the same for every expert over the roster: the position and the name of the
// heading and of each person, with the gap after them. Most experts share one roster, so each
// thread keeps the last one it laid out; the experts a thread read share their roster's copy, so
// that it is mostly known as the same copy without comparing the names.
struct RosterColumns {
  std::string Heads;                 // the heading's, then each person's, one after the other,
                                     // and Slack bytes after them for CopyOver
  std::vector<std::size_t> HeadEnds;  // where each ends in Heads
  std::string_view Head(std::size_t row) const {
    const std::size_t begin = row == 0 ? 0 : HeadEnds[row - 1];
    return std::string_view(Heads).substr(begin, HeadEnds[row] - begin);
  }
};
const RosterColumns& ColumnsOf(const analysis::SharedNames& names, const CodePage& codePage) {
  thread_local const CodePage* converter = nullptr;
  thread_local analysis::SharedNames roster;
  thread_local RosterColumns laidOut;
  if (converter != &codePage || !roster || (roster != names && *roster != *names)) {
    const std::vector<std::string> printable = texts::Utf8Lines(*names, codePage, true);
    std::vector<std::size_t> columns;
    std::size_t nameWidth = Columns(texts::Name), bytes = 0;
    for (const std::string& name : printable) {
      columns.push_back(Columns(name));
      nameWidth = std::max(nameWidth, columns.back());
      bytes += name.size() - columns.back();
    }
    const std::size_t positionWidth =
        std::max(Columns(texts::Position), std::to_string(printable.size()).size());
    std::string& heads = laidOut.Heads;
    heads.resize(bytes + (printable.size() + 1) * (positionWidth + nameWidth + 2 * CellGap) +
                 std::string_view(texts::Position).size() + std::string_view(texts::Name).size());
    laidOut.HeadEnds.clear();
    char* const begin = heads.data();
    char* at = begin;
    auto head = [&](std::string_view position, std::string_view name, std::size_t nameColumns) {
      at = PutCell(at, position, Columns(position), positionWidth, false);
      at = PutCell(PutGap(at), name, nameColumns, nameWidth, true);
      at = PutGap(at);
      laidOut.HeadEnds.push_back(static_cast<std::size_t>(at - begin));
    };
    head(texts::Position, texts::Name, Columns(texts::Name));
    for (std::size_t k = 0; k < printable.size(); ++k) head(std::to_string(k + 1), printable[k], columns[k]);
    heads.resize(static_cast<std::size_t>(at - begin) + Slack);
    converter = &codePage;
  }
  roster = names;
  return laidOut;
}

}  // namespace

std::string ExpertText(const ExpertResult& expert, const CodePage& codePage) {
  const analysis::ReportFields& f = expert.Fields;
  const ExpertStatistics& s = expert.Statistics;
  const RosterColumns& roster = ColumnsOf(expert.Fields.Names, codePage);
  const std::size_t persons = expert.Fields.Names->size();
  // The table: the roster's heads, then the wins and the rank of each person, right-aligned in
  // columns as wide as their longest. The numbers are converted first, one after the other into a
  // buffer the thread keeps (ASCII: a character a byte), to know the widths: a few kilobytes,
  // which stay in the cache beside the heads and the text (a room of NumberRoom bytes for each
  // number made them sixteen).
  thread_local std::string numbers;
  thread_local std::vector<std::uint32_t> starts;  // where each number's text starts, then the end
  numbers.resize(2 * NumberRoom * persons + Slack);
  starts.resize(2 * persons + 1);
  std::size_t winsWidth = Columns(texts::Wins), rankWidth = Columns(texts::Rank);
  char* const first = numbers.data();
  char* end = first;
  for (std::size_t k = 0; k < persons; ++k) {
    char* const wins = end;
    char* const rank = IntegerChars(wins, s.Wins[k]);
    end = RankChars(rank, s.Ranks[k]);
    starts[2 * k] = static_cast<std::uint32_t>(wins - first);
    starts[2 * k + 1] = static_cast<std::uint32_t>(rank - first);
    winsWidth = std::max<std::size_t>(winsWidth, static_cast<std::size_t>(rank - wins));
    rankWidth = std::max<std::size_t>(rankWidth, static_cast<std::size_t>(end - rank));
  }
  starts[2 * persons] = static_cast<std::uint32_t>(end - first);
  auto number = [&](std::size_t k) { return std::string_view(first + starts[k], starts[k + 1] - starts[k]); };
  const std::string_view winsHeading = texts::Wins, rankHeading = texts::Rank;
  const std::size_t tableBytes = roster.Heads.size() + (persons + 1) * (winsWidth + CellGap + rankWidth + 1) +
                                 winsHeading.size() + rankHeading.size();

  std::string text;
  // Room for the whole text at once: the table and what is around it.
  text.reserve(1024 + expert.File.native().size() + tableBytes);
  auto printable = [&](std::string_view field) { return texts::Printable(field, codePage); };
  (text += texts::File) += ": " + expert.File.string() + '\n';
  (text += texts::Expert) += ": " + printable(f.ExpertCode) + ", " + printable(f.ExpertName) + '\n';
  (text += texts::Date) += ": " + printable(f.Date) + ", " + printable(f.Start.Time) + " - " +
                           printable(f.Finish.Time) + " (" + printable(f.Elapsed.Time) + ")\n";
  (text += texts::Persons) += ": " + std::to_string(f.Persons) + ", ";
  (text += texts::Pairs) += ": " + std::to_string(f.Pairs) + ", ";
  (text += texts::SecondsPerPair) += ": ";
  (text += expert.SecondsPerPair ? Fixed(*expert.SecondsPerPair, 1) : std::string(texts::Unknown)) += "\n\n";

  const std::size_t start = text.size();
  text.resize(start + tableBytes + Slack);
  char* const begin = text.data();
  char* at = begin + start;
  // A row: the roster's head, then each number right-aligned after the gap before it. The
  // numbers that follow in `numbers` and the slack after them, the heads and the text let every
  // copy run over.
  auto row = [&](std::size_t head, std::string_view wins, std::string_view rank) {
    char* const rowStart = at;
    const std::string_view laidOut = roster.Head(head);
    at = CopyOver(at, laidOut.data(), laidOut.size());
    at = CopyOver(SpacesOver(at, winsWidth - wins.size()), wins.data(), wins.size());
    at = CopyOver(SpacesOver(at, CellGap + rankWidth - rank.size()), rank.data(), rank.size());
    at = EndRow(rowStart, at);
  };
  // The headings are texts of their own, which CopyOver may not read beyond: laid out apart.
  {
    char* const rowStart = at;
    const std::string_view laidOut = roster.Head(0);
    at = std::copy(laidOut.begin(), laidOut.end(), at);
    at = PutCell(at, winsHeading, Columns(winsHeading), winsWidth, false);
    at = PutCell(PutGap(at), rankHeading, Columns(rankHeading), rankWidth, false);
    at = EndRow(rowStart, at);
  }
  for (std::size_t k = 0; k < persons; ++k) row(k + 1, number(2 * k), number(2 * k + 1));
  text.resize(static_cast<std::size_t>(at - begin));
  text += '\n';
  (text += texts::CircularTriads) += ": " + NumberText(s.CircularTriads) + "; ";
  (text += texts::MaxCircularTriads) += ": " + NumberText(s.MaxCircularTriads) + "; ";
  (text += texts::ExpectedCircularTriads) += ": " + Fixed(s.ExpectedCircularTriads, 1) + '\n';
  (text += texts::Consistency) += ": " + Fixed(s.Consistency, 3) + '\n';
  (text += texts::PValue) += ": " + Probability(s.PValue) + " (";
  (text += s.PValueExact ? texts::Exact : texts::ChiSquareApproximation) += ")";
  if (s.Random) (text += ", ") += texts::RandomMark;
  text += '\n' + ExpertSentence(s) + "\n\n";
  return text;
}

void WriteJointText(const Summary& summary, std::ostream& out, const CodePage& codePage) {
  if (summary.Joint) {
    const JointResult& joint = *summary.Joint;
    const JointStatistics& s = joint.Statistics;
    out << texts::Joint << ": " << texts::Experts << ": " << s.Experts << ", " << texts::Persons << ": "
        << joint.Names.size() << '\n';
    if (summary.DroppedRandom > 0) out << texts::DroppedRandom << summary.DroppedRandom << '\n';
    out << '\n';
    std::vector<std::string> names = texts::Utf8Lines(joint.Names, codePage, true);
    std::vector<std::string> cells;
    cells.reserve(6 * names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
      cells.insert(cells.end(), {std::to_string(k + 1), std::move(names[k]), std::to_string(s.Wins[k]),
                                 RankText(s.Ranks[k]), Fixed(s.Scale[k], 3), Fixed(s.ScaleError[k], 3)});
    }
    Table table{6, {texts::Position, texts::Name, texts::Wins, texts::Rank, texts::Scale, texts::ScaleError}};
    table.Cells.insert(table.Cells.end(), cells.begin(), cells.end());
    std::string text;
    AppendTable(text, table, 1);
    out << text;
    out << '\n' << texts::Agreement << ": " << Fixed(s.Agreement, 3) << '\n';
    if (s.ChiSquare && s.DegreesOfFreedom && s.PValue) {
      out << texts::ChiSquare << ": " << Fixed(*s.ChiSquare, 2) << "; " << texts::DegreesOfFreedom << ": "
          << Fixed(*s.DegreesOfFreedom, 2) << "; p: " << Probability(*s.PValue) << '\n';
    }
    out << JointSentence(s) << '\n';
  } else if (summary.Read > 1) {
    out << texts::NoJointForOne << '\n';
  }
}

OrderedTexts::OrderedTexts(std::size_t files, std::ostream& out)
    : texts_(files), done_(std::make_unique<std::atomic<bool>[]>(files)), out_(out) {}

void OrderedTexts::Done(std::size_t file, std::optional<std::string> text) {
  texts_.at(file) = std::move(text);
  done_[file].store(true);
  // Whoever finds no writer becomes it and writes every text in order that is done. A text done
  // just after the writer looked, while it was letting go, is looked for once more: either its
  // thread found the writer gone and writes it, or the writer finds it done.
  while (!writing_.exchange(true)) {
    while (next_ < texts_.size() && done_[next_].load()) {
      if (texts_[next_]) out_ << *texts_[next_];
      texts_[next_].reset();
      ++next_;
    }
    const std::size_t waiting = next_;
    writing_.store(false);
    if (waiting == texts_.size() || !done_[waiting].load()) break;
  }
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

namespace {

// The experts' roster names in UTF-8 for the files, converted once for each copy of a roster
// rather than once for each expert: the experts a thread read over one roster share its copy.
class Utf8Rosters {
 public:
  explicit Utf8Rosters(const CodePage& codePage) : codePage_(codePage) {}
  const std::vector<std::string>& Of(const ExpertResult& expert) {
    auto [at, added] = converted_.try_emplace(expert.Fields.Names.get());
    if (added) at->second = texts::Utf8Lines(*expert.Fields.Names, codePage_, false);
    return at->second;
  }

 private:
  const CodePage& codePage_;
  std::map<const std::vector<std::string>*, std::vector<std::string>> converted_;
};

}  // namespace

std::string SummaryCsv(const Summary& summary, const CodePage& codePage) {
  std::string csv =
      "scope,file,code,expert,date,position,name,wins,rank,scale,scale_se,circular_triads,max_circular_triads,"
      "consistency,expected_circular_triads,p_value,random,seconds_per_pair,experts,agreement_u,chi2,df\r\n";
  auto row = [&csv](const std::vector<std::string>& fields) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
      if (k > 0) csv += ',';
      csv += CsvField(fields[k]);
    }
    csv += "\r\n";
  };
  auto optional = [](const std::optional<double>& value) { return value ? NumberText(*value) : std::string(); };
  Utf8Rosters rosters(codePage);
  for (const ExpertResult& expert : summary.Experts) {
    const analysis::ReportFields& f = expert.Fields;
    const ExpertStatistics& s = expert.Statistics;
    const std::vector<std::string>& names = rosters.Of(expert);
    // What every row of the expert repeats, converted once.
    const std::string file = expert.File.string(), code = codePage.Cp1251ToUtf8(f.ExpertCode),
                      name = codePage.Cp1251ToUtf8(f.ExpertName), date = codePage.Cp1251ToUtf8(f.Date),
                      triads = NumberText(s.CircularTriads), maxTriads = NumberText(s.MaxCircularTriads),
                      consistency = NumberText(s.Consistency), expected = NumberText(s.ExpectedCircularTriads),
                      pValue = NumberText(s.PValue), seconds = optional(expert.SecondsPerPair);
    for (std::size_t k = 0; k < names.size(); ++k) {
      row({"expert", file, code, name, date, std::to_string(k + 1), names[k], std::to_string(s.Wins[k]),
           NumberText(s.Ranks[k]), "", "", triads, maxTriads, consistency, expected, pValue,
           s.Random ? "true" : "false", seconds, "", "", "", ""});
    }
  }
  if (summary.Joint) {
    const JointStatistics& s = summary.Joint->Statistics;
    const std::vector<std::string> names = texts::Utf8Lines(summary.Joint->Names, codePage, false);
    const std::string pValue = optional(s.PValue), experts = std::to_string(s.Experts),
                      agreement = NumberText(s.Agreement), chi2 = optional(s.ChiSquare),
                      df = optional(s.DegreesOfFreedom);
    for (std::size_t k = 0; k < names.size(); ++k) {
      row({"joint", "", "", "", "", std::to_string(k + 1), names[k], std::to_string(s.Wins[k]),
           NumberText(s.Ranks[k]), NumberText(s.Scale[k]), NumberText(s.ScaleError[k]), "", "", "", "", pValue,
           "", "", experts, agreement, chi2, df});
    }
  }
  return csv;
}

namespace {

std::string JsonString(std::string_view utf8) {
  std::string json = "\"";
  for (const char c : utf8) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + '"';
}

std::string JsonOptional(const std::optional<double>& value) { return value ? NumberText(*value) : "null"; }

}  // namespace

std::string SummaryJson(const Summary& summary, const CodePage& codePage) {
  std::string json = "{\"experts\":[";
  Utf8Rosters rosters(codePage);
  for (std::size_t e = 0; e < summary.Experts.size(); ++e) {
    const ExpertResult& expert = summary.Experts[e];
    const analysis::ReportFields& f = expert.Fields;
    const ExpertStatistics& s = expert.Statistics;
    if (e > 0) json += ',';
    json += "{\"file\":" + JsonString(expert.File.string()) + ",\"code\":" +
            JsonString(codePage.Cp1251ToUtf8(f.ExpertCode)) + ",\"name\":" +
            JsonString(codePage.Cp1251ToUtf8(f.ExpertName)) + ",\"date\":" + JsonString(codePage.Cp1251ToUtf8(f.Date)) +
            ",\"persons\":[";
    const std::vector<std::string>& names = rosters.Of(expert);
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (k > 0) json += ',';
      json += "{\"position\":" + std::to_string(k + 1) + ",\"name\":" + JsonString(names[k]) +
              ",\"wins\":" + std::to_string(s.Wins[k]) + ",\"rank\":" + NumberText(s.Ranks[k]) + "}";
    }
    json += "],\"circular_triads\":" + NumberText(s.CircularTriads) +
            ",\"max_circular_triads\":" + NumberText(s.MaxCircularTriads) +
            ",\"consistency\":" + NumberText(s.Consistency) +
            ",\"expected_circular_triads\":" + NumberText(s.ExpectedCircularTriads) +
            ",\"p_value\":" + NumberText(s.PValue) + ",\"random\":" + (s.Random ? "true" : "false") +
            ",\"seconds_per_pair\":" + JsonOptional(expert.SecondsPerPair) + "}";
  }
  json += ']';
  if (summary.Joint) {
    const JointStatistics& s = summary.Joint->Statistics;
    json += ",\"joint\":{\"experts\":" + std::to_string(s.Experts) + ",\"persons\":[";
    const std::vector<std::string> names = texts::Utf8Lines(summary.Joint->Names, codePage, false);
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (k > 0) json += ',';
      json += "{\"position\":" + std::to_string(k + 1) + ",\"name\":" + JsonString(names[k]) + ",\"wins\":" + std::to_string(s.Wins[k]) +
              ",\"rank\":" + NumberText(s.Ranks[k]) + ",\"scale\":" + NumberText(s.Scale[k]) +
              ",\"scale_se\":" + NumberText(s.ScaleError[k]) + "}";
    }
    json += "],\"agreement_u\":" + NumberText(s.Agreement) + ",\"chi2\":" + JsonOptional(s.ChiSquare) +
            ",\"df\":" + JsonOptional(s.DegreesOfFreedom) + ",\"p_value\":" + JsonOptional(s.PValue) + "}";
  }
  return json + "}\n";
}

#ifdef ZORQ_RESULTS_WORKBOOK
bool WritesWorkbooks() { return true; }

namespace {

// A sheet name Excel accepts: at most 31 characters, none of []:*?/\ and no quote at the ends.
std::string SheetName(std::size_t number, const std::string& code) {
  std::string name = std::to_string(number) + " ";
  for (const char c : code) name += std::string_view("[]:*?/\\'").find(c) == std::string_view::npos ? c : '_';
  std::string cut;
  std::size_t columns = 0;
  for (std::size_t k = 0; k < name.size(); ++k) {
    if ((static_cast<unsigned char>(name[k]) & 0xC0) != 0x80 && ++columns > 31) break;
    cut += name[k];
  }
  return cut;
}

class Sheet {
 public:
  Sheet(lxw_worksheet* sheet, lxw_format* bold) : sheet_(sheet), bold_(bold) {}
  void Text(lxw_row_t row, lxw_col_t col, std::string_view text, bool heading = false) {
    Check(worksheet_write_string(sheet_, row, col, std::string(text).c_str(), heading ? bold_ : nullptr));
  }
  void Number(lxw_row_t row, lxw_col_t col, double value) {
    if (std::isfinite(value)) Check(worksheet_write_number(sheet_, row, col, value, nullptr));
  }
  void Optional(lxw_row_t row, lxw_col_t col, const std::optional<double>& value) {
    if (value) Number(row, col, *value);
  }
  void Boolean(lxw_row_t row, lxw_col_t col, bool value) {
    Check(worksheet_write_boolean(sheet_, row, col, value, nullptr));
  }
  // A label in column 0 and its value in column 1.
  void Figure(lxw_row_t row, std::string_view label, double value) {
    Text(row, 0, label);
    Number(row, 1, value);
  }
  lxw_error Error() const { return error_; }

 private:
  void Check(lxw_error error) {
    if (error_ == LXW_NO_ERROR) error_ = error;
  }
  lxw_worksheet* sheet_;
  lxw_format* bold_;
  lxw_error error_ = LXW_NO_ERROR;
};

}  // namespace

std::string WriteSummaryWorkbook(const Summary& summary, const std::filesystem::path& file, const CodePage& codePage) {
  lxw_workbook* book = workbook_new(file.string().c_str());
  if (book == nullptr) return file.string() + ": " + std::string(texts::CannotWrite);
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_error error = LXW_NO_ERROR;
  auto keep = [&error](lxw_error e) {
    if (error == LXW_NO_ERROR) error = e;
  };

  Utf8Rosters rosters(codePage);
  for (std::size_t e = 0; e < summary.Experts.size(); ++e) {
    const ExpertResult& expert = summary.Experts[e];
    const analysis::ReportFields& f = expert.Fields;
    const ExpertStatistics& s = expert.Statistics;
    lxw_worksheet* added = workbook_add_worksheet(book, SheetName(e + 1, codePage.Cp1251ToUtf8(f.ExpertCode)).c_str());
    if (added == nullptr) {
      keep(LXW_ERROR_SHEETNAME_ALREADY_USED);
      continue;
    }
    Sheet sheet(added, bold);
    sheet.Text(0, 0, texts::File, true);
    sheet.Text(0, 1, expert.File.string());
    sheet.Text(1, 0, texts::Expert, true);
    sheet.Text(1, 1, codePage.Cp1251ToUtf8(f.ExpertCode));
    sheet.Text(1, 2, codePage.Cp1251ToUtf8(f.ExpertName));
    sheet.Text(2, 0, texts::Date, true);
    sheet.Text(2, 1, codePage.Cp1251ToUtf8(f.Date));
    sheet.Figure(3, texts::Persons, f.Persons);
    sheet.Figure(4, texts::Pairs, f.Pairs);
    sheet.Text(5, 0, texts::SecondsPerPair);
    sheet.Optional(5, 1, expert.SecondsPerPair);
    sheet.Figure(6, texts::CircularTriads, s.CircularTriads);
    sheet.Figure(7, texts::MaxCircularTriads, s.MaxCircularTriads);
    sheet.Figure(8, texts::ExpectedCircularTriads, s.ExpectedCircularTriads);
    sheet.Figure(9, texts::Consistency, s.Consistency);
    sheet.Figure(10, texts::PValue, s.PValue);
    sheet.Text(11, 0, texts::RandomMark);
    sheet.Boolean(11, 1, s.Random);
    const lxw_row_t top = 13;
    sheet.Text(top, 0, texts::Position, true);
    sheet.Text(top, 1, texts::Name, true);
    sheet.Text(top, 2, texts::Wins, true);
    sheet.Text(top, 3, texts::Rank, true);
    const std::vector<std::string>& names = rosters.Of(expert);
    for (std::size_t k = 0; k < names.size(); ++k) {
      const auto row = static_cast<lxw_row_t>(top + 1 + k);
      sheet.Number(row, 0, static_cast<double>(k + 1));
      sheet.Text(row, 1, names[k]);
      sheet.Number(row, 2, s.Wins[k]);
      sheet.Number(row, 3, s.Ranks[k]);
    }
    keep(sheet.Error());
  }

  if (lxw_worksheet* added = summary.Joint ? workbook_add_worksheet(book, std::string(texts::Joint).c_str()) : nullptr) {
    const JointStatistics& s = summary.Joint->Statistics;
    Sheet sheet(added, bold);
    sheet.Figure(0, texts::Experts, s.Experts);
    sheet.Figure(1, texts::Agreement, s.Agreement);
    sheet.Text(2, 0, texts::ChiSquare);
    sheet.Optional(2, 1, s.ChiSquare);
    sheet.Text(3, 0, texts::DegreesOfFreedom);
    sheet.Optional(3, 1, s.DegreesOfFreedom);
    sheet.Text(4, 0, "p");
    sheet.Optional(4, 1, s.PValue);
    const lxw_row_t top = 6;
    const std::string_view headings[] = {texts::Position, texts::Name,  texts::Wins,
                                         texts::Rank,     texts::Scale, texts::ScaleError};
    for (lxw_col_t c = 0; c < 6; ++c) sheet.Text(top, c, headings[c], true);
    for (std::size_t k = 0; k < summary.Joint->Names.size(); ++k) {
      const auto row = static_cast<lxw_row_t>(top + 1 + k);
      sheet.Number(row, 0, static_cast<double>(k + 1));
      sheet.Text(row, 1, codePage.Cp1251ToUtf8(summary.Joint->Names[k]));
      sheet.Number(row, 2, s.Wins[k]);
      sheet.Number(row, 3, s.Ranks[k]);
      sheet.Number(row, 4, s.Scale[k]);
      sheet.Number(row, 5, s.ScaleError[k]);
    }
    keep(sheet.Error());
  }

  keep(workbook_close(book));
  if (error != LXW_NO_ERROR) return file.string() + ": " + std::string(texts::CannotWrite) + ": " + std::string(texts::WorkbookFailed);
  return {};
}
#else
bool WritesWorkbooks() { return false; }

std::string WriteSummaryWorkbook(const Summary&, const std::filesystem::path& file, const CodePage&) {
  return file.string() + ": " + std::string(texts::NoWorkbooks);
}
#endif

}  // namespace zorq::results
