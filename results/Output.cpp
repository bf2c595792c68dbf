#include "Output.h"

#ifdef ZORQ_RESULTS_WORKBOOK
#include <xlsxwriter.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "ResultsTexts.h"
#include "SystemReason.h"

namespace zorq::results {

namespace {

using analysis::ExpertStatistics;
using analysis::JointStatistics;

// A number as printf writes it with `format` and `precision` ("%.*f", "%.*g", "%.*e"), by
// to_chars, which the standard holds to the same text.
std::string Printed(double value, std::chars_format format, int precision) {
  char text[400];  // the longest double in fixed notation with a few decimals
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, format, precision);
  return error == std::errc() ? std::string(text, end) : std::string();
}

// Below this a probability is written as "< 1e-300": the figures beyond it have underflowed.
constexpr double ProbabilityFloor = 1e-300;
constexpr std::string_view BelowProbabilityFloor = "< 1e-300";


// A rank, whole or with one decimal (ranks are whole or halves).
std::string RankText(double rank) { return Fixed(rank, std::floor(rank) == rank ? 0 : 1); }

// Characters on screen of UTF-8 text (each code point taken as one column).
std::size_t Columns(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A table for the terminal: its cells row by row, Width of them to a row. The cells are views of
// texts kept elsewhere.
struct Table {
  std::size_t Width = 0;
  std::vector<std::string_view> Cells;
};

// The table's rows in columns, added to `text`: cells two spaces apart, the column `nameColumn`
// aligned left and the others right, no spaces at the end of a row.
void AppendTable(std::string& text, const Table& table, std::size_t nameColumn) {
  constexpr std::size_t CellGap = 2;
  std::vector<std::size_t> widths(table.Width, 0), columns(table.Cells.size());
  std::size_t bytes = 0;
  for (std::size_t k = 0; k < table.Cells.size(); ++k) {
    columns[k] = Columns(table.Cells[k]);
    widths[k % table.Width] = std::max(widths[k % table.Width], columns[k]);
    bytes += table.Cells[k].size() + CellGap;
  }
  for (const std::size_t width : widths) bytes += width * table.Cells.size() / table.Width;
  text.reserve(text.size() + bytes);
  for (std::size_t first = 0; first < table.Cells.size(); first += table.Width) {
    const std::size_t rowStart = text.size();
    for (std::size_t c = 0; c < table.Width; ++c) {
      const std::string_view cell = table.Cells[first + c];
      const std::size_t padding = widths[c] - columns[first + c];
      if (c > 0) text.append(CellGap, ' ');
      if (c != nameColumn) text.append(padding, ' ');
      text += cell;
      if (c == nameColumn) text.append(padding, ' ');
    }
    const std::size_t end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos || end < rowStart ? rowStart : end + 1);
    text += '\n';
  }
}

}  // namespace

std::string Fixed(double value, int decimals) {
  std::string text = Printed(value, std::chars_format::fixed, decimals);
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string Probability(double p) {
  if (p < ProbabilityFloor) return std::string(BelowProbabilityFloor);
  return p < 0.0001 ? Printed(p, std::chars_format::scientific, 2) : Printed(p, std::chars_format::general, 3);
}

std::string ProbabilityIs(double p) { return p < ProbabilityFloor ? Probability(p) : "= " + Probability(p); }

std::string ExpertSentence(const ExpertStatistics& s) {
  if (s.Undecidable) return std::string(texts::ReadsUndecidable);
  return std::string(s.Random ? texts::ReadsRandom : texts::ReadsConsistent) + ProbabilityIs(s.PValue) + ".";
}

std::string JointSentence(const JointStatistics& s) {
  const bool agree = s.PValue < analysis::RandomThreshold;
  return std::string(agree ? texts::ReadsAgreement : texts::ReadsNoAgreement) + ProbabilityIs(s.PValue) + ".";
}

std::string_view AgreementTestText(analysis::AgreementTest test) {
  switch (test) {
    case analysis::AgreementTest::Binomial: return texts::AgreementBinomial;
    case analysis::AgreementTest::Exact: return texts::AgreementExact;
    case analysis::AgreementTest::ChiSquareContinuity: return texts::AgreementChiSquare;
  }
  return {};
}

namespace {

// The test's name in the CSV and JSON.
std::string_view AgreementTestName(analysis::AgreementTest test) {
  switch (test) {
    case analysis::AgreementTest::Binomial: return "binomial";
    case analysis::AgreementTest::Exact: return "exact";
    case analysis::AgreementTest::ChiSquareContinuity: return "chi2_continuity";
  }
  return {};
}

// The side an expert nearly always chose, for the CSV and JSON ("" for neither).
std::string_view SideName(analysis::Side side) {
  return side == analysis::Side::Left ? "left" : side == analysis::Side::Right ? "right" : "";
}

// The options that left experts out, as they are written on the command line.
std::string LeavingText(const Leaving& leaving) {
  std::string text;
  if (leaving.Random) text += DropRandomOption;
  for (const std::string& code : leaving.Codes) {
    if (!text.empty()) text += ' ';
    (text += DropOption) += ' ' + code;
  }
  return text;
}

}  // namespace

std::string NumberText(double value) {
  if (!std::isfinite(value)) return "null";
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "null";
}

RosterTexts TextsOf(const std::vector<std::string>& names, const CodePage& codePage) {
  return {texts::Utf8Lines(names, codePage, false), texts::Utf8Lines(names, codePage, true)};
}

std::string ExpertText(const ExpertResult& expert, const RosterTexts& roster, const CodePage& codePage) {
  const analysis::ReportFields& f = expert.Fields;
  const ExpertStatistics& s = expert.Statistics;
  std::string text;
  auto printable = [&](std::string_view field) { return texts::Printable(field, codePage); };
  (text += texts::File) += ": " + Utf8OfPath(expert.File) + '\n';
  (text += texts::Expert) += ": " + printable(f.ExpertCode) + ", " + printable(f.ExpertName) + '\n';
  (text += texts::Date) += ": " + printable(f.Date) + ", " + printable(f.Start.Time) + " - " +
                           printable(f.Finish.Time) + " (" + printable(f.Elapsed.Time) + ")\n";
  (text += texts::Persons) += ": " + std::to_string(f.Persons) + ", ";
  (text += texts::Pairs) += ": " + std::to_string(f.Pairs) + ", ";
  (text += texts::SecondsPerPair) += ": ";
  (text += expert.SecondsPerPair ? Fixed(*expert.SecondsPerPair, 1) : std::string(texts::Unknown)) += "\n\n";

  const std::vector<std::string>& names = roster.Printable;
  std::vector<std::string> numbers;  // each person's position, wins and rank; never moved once made
  numbers.reserve(3 * names.size());
  Table table{4, {texts::Position, texts::Name, texts::Wins, texts::Rank}};
  table.Cells.reserve(4 * (names.size() + 1));
  for (std::size_t k = 0; k < names.size(); ++k) {
    numbers.push_back(std::to_string(k + 1));
    numbers.push_back(std::to_string(s.Wins[k]));
    numbers.push_back(RankText(s.Ranks[k]));
    table.Cells.insert(table.Cells.end(), {numbers[3 * k], names[k], numbers[3 * k + 1], numbers[3 * k + 2]});
  }
  AppendTable(text, table, 1);
  text += '\n';
  (text += texts::CircularTriads) += ": " + NumberText(s.CircularTriads) + "; ";
  (text += texts::MaxCircularTriads) += ": " + NumberText(s.MaxCircularTriads) + "; ";
  (text += texts::ExpectedCircularTriads) += ": " + Fixed(s.ExpectedCircularTriads, 1) + '\n';
  (text += texts::Consistency) += ": " + Fixed(s.Consistency, 3) + '\n';
  (text += texts::PValue) += ": " + Probability(s.PValue) + " (";
  (text += s.PValueExact ? texts::Exact : texts::ChiSquareApproximation) += ")";
  if (s.Random) (text += ", ") += texts::RandomMark;
  if (s.Undecidable) {
    ((text += ", ") += texts::UndecidableMark) += std::to_string(f.Persons) + ": " + Probability(s.SmallestPValue) + ")";
  }
  text += '\n' + ExpertSentence(s) + '\n';
  const analysis::SideStatistics& sides = expert.Sides;
  (text += texts::LeftShare) += Fixed(sides.LeftShare, 3) + " (" + std::to_string(sides.Left);
  ((text += texts::Of) += std::to_string(sides.Pairs) + ")") += texts::SidesPValue;
  text += ProbabilityIs(sides.PValue);
  if (sides.Bias != analysis::Side::None) {
    (text += "; ") += sides.Bias == analysis::Side::Left ? texts::AlwaysLeft : texts::AlwaysRight;
  }
  text += "\n\n";
  return text;
}

namespace {

// The experts an option left out: how many, then each with its code, the option and its file.
void WriteDropped(const Summary& summary, std::ostream& out, const CodePage& codePage) {
  if (summary.Dropped.empty()) return;
  out << texts::Dropped << summary.Dropped.size() << '\n';
  for (const DroppedExpert& dropped : summary.Dropped) {
    out << "  " << texts::Printable(dropped.Code, codePage) << " (" << dropped.By << "): " << Utf8OfPath(dropped.File)
        << '\n';
  }
}

}  // namespace

void WriteJointText(const Summary& summary, std::ostream& out, const CodePage& codePage) {
  if (summary.Joint) {
    const JointResult& joint = *summary.Joint;
    const JointStatistics& s = joint.Statistics;
    out << texts::Joint << ": " << texts::Experts << ": " << s.Experts << ", " << texts::Persons << ": "
        << joint.Names.size() << '\n';
    WriteDropped(summary, out, codePage);
    out << texts::OneSidedExperts << summary.OneSided << texts::OneSidedExpertsEnd << '\n';
    out << '\n';
    const std::vector<std::string> names = texts::Utf8Lines(joint.Names, codePage, true);
    constexpr std::size_t Numbers = 6;
    std::vector<std::string> numbers;  // never moved once made
    numbers.reserve(Numbers * names.size());
    Table table{9,
                {texts::Position, texts::Name, texts::Wins, texts::Rank, texts::Scale, texts::ScaleError,
                 texts::ScaleCorrected, texts::NextDown, texts::NextDownSure}};
    for (std::size_t k = 0; k < names.size(); ++k) {
      const int below = s.NextDown[k];
      for (std::string number : {std::to_string(k + 1), std::to_string(s.Wins[k]), RankText(s.Ranks[k]),
                                 Fixed(s.Scale[k], 3), Fixed(s.ScaleError[k], 3),
                                 below < 0 ? std::string() : std::to_string(below + 1)}) {
        numbers.push_back(std::move(number));
      }
      const std::string* n = &numbers[Numbers * k];
      const std::string_view corrected = s.ScaleCorrected[k] ? texts::Yes : std::string_view();
      const std::string_view sure = below < 0 ? std::string_view() : s.NextDownSure[k] ? texts::Yes : texts::No;
      table.Cells.insert(table.Cells.end(), {n[0], names[k], n[1], n[2], n[3], n[4], corrected, n[5], sure});
    }
    std::string text;
    AppendTable(text, table, 1);
    out << text << texts::ScaleReading << '\n';
    out << '\n' << texts::Agreement << ": " << Fixed(s.Agreement, 3) << '\n';
    if (s.ChiSquare && s.DegreesOfFreedom) {
      out << texts::ChiSquare << ": " << Fixed(*s.ChiSquare, 2) << "; " << texts::DegreesOfFreedom << ": "
          << Fixed(*s.DegreesOfFreedom, 2) << "; ";
    }
    out << "p: " << Probability(s.PValue) << " (" << AgreementTestText(s.Test) << ")\n";
    out << JointSentence(s) << '\n';
  } else {
    WriteDropped(summary, out, codePage);
    if (summary.Read > 1) out << texts::NoJointForOne << '\n';
  }
}

std::string CsvField(std::string_view text, const CsvDialect& dialect) {
  const char mustQuote[] = {dialect.Separator, '"', '\r', '\n', '\0'};
  if (text.find_first_of(mustQuote) == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

namespace {

// The CSV's columns, each with whether it holds text (the others hold numbers, or nothing).
struct CsvColumn {
  std::string_view Name;
  bool Text = false;
};
constexpr CsvColumn CsvColumns[] = {
    {"scope", true}, {"file", true}, {"code", true}, {"expert", true}, {"date", true}, {"position"}, {"name", true},
    {"wins"}, {"rank"}, {"scale"}, {"scale_se"}, {"circular_triads"}, {"max_circular_triads"}, {"consistency"},
    {"expected_circular_triads"}, {"p_value"}, {"random", true}, {"seconds_per_pair"}, {"experts"},
    {"agreement_u"}, {"chi2"}, {"df"}, {"random_undecidable", true}, {"smallest_p"}, {"left_share"}, {"left_p"},
    {"one_sided", true}, {"dropped_by", true}, {"p_test", true}, {"scale_corrected", true}, {"next_down"},
    {"next_down_sure", true}, {"one_sided_experts"}, {"drop_options", true}};

// A cell of column `column` in `dialect`, quoted when it must be. A spreadsheet takes a cell that
// begins with = + - @ or a control character for a formula: such a text begins with an apostrophe
// there, so that a name from a roster is only ever shown. A number takes the decimal mark.
void AppendCsvCell(std::string& csv, const CsvColumn& column, std::string_view field, const CsvDialect& dialect) {
  if (!dialect.Spreadsheet) {
    csv += CsvField(field, dialect);
    return;
  }
  std::string cell(field);
  if (column.Text) {
    if (!cell.empty() && (std::string_view("=+-@").find(cell.front()) != std::string_view::npos ||
                          static_cast<unsigned char>(cell.front()) < 0x20)) {
      cell.insert(cell.begin(), '\'');
    }
  } else {
    std::replace(cell.begin(), cell.end(), '.', dialect.DecimalMark);
  }
  csv += CsvField(cell, dialect);
}

void AppendCsvRow(std::string& csv, std::initializer_list<std::string_view> fields, const CsvDialect& dialect) {
  const CsvColumn* column = CsvColumns;
  for (const std::string_view field : fields) {
    if (column != CsvColumns) csv += dialect.Separator;
    AppendCsvCell(csv, *column++, field, dialect);
  }
  csv += "\r\n";
}

std::string OptionalText(const std::optional<double>& value) { return value ? NumberText(*value) : std::string(); }

}  // namespace

std::string CsvHeader(const CsvDialect& dialect) {
  std::string header = dialect.Spreadsheet ? "\xEF\xBB\xBF" : "";
  for (const CsvColumn& column : CsvColumns) {
    if (&column != CsvColumns) header += dialect.Separator;
    header += column.Name;
  }
  return header + "\r\n";
}

std::string ExpertCsv(const ExpertResult& expert, const RosterTexts& roster, const CodePage& codePage,
                      const CsvDialect& dialect) {
  const analysis::ReportFields& f = expert.Fields;
  const ExpertStatistics& s = expert.Statistics;
  const std::vector<std::string>& names = roster.Utf8;
  // What every row of the expert repeats, converted once.
  const std::string file = Utf8OfPath(expert.File), code = codePage.Cp1251ToUtf8(f.ExpertCode),
                    name = codePage.Cp1251ToUtf8(f.ExpertName), date = codePage.Cp1251ToUtf8(f.Date),
                    triads = NumberText(s.CircularTriads), maxTriads = NumberText(s.MaxCircularTriads),
                    consistency = NumberText(s.Consistency), expected = NumberText(s.ExpectedCircularTriads),
                    pValue = NumberText(s.PValue), seconds = OptionalText(expert.SecondsPerPair),
                    smallest = NumberText(s.SmallestPValue), leftShare = NumberText(expert.Sides.LeftShare),
                    leftP = NumberText(expert.Sides.PValue);
  std::string csv;
  for (std::size_t k = 0; k < names.size(); ++k) {
    AppendCsvRow(csv, {"expert", file, code, name, date, std::to_string(k + 1), names[k], std::to_string(s.Wins[k]),
                       NumberText(s.Ranks[k]), "", "", triads, maxTriads, consistency, expected, pValue,
                       s.Random ? "true" : "false", seconds, "", "", "", "",
                       s.Undecidable ? "true" : "false", smallest, leftShare, leftP, SideName(expert.Sides.Bias),
                       expert.DroppedBy, "", "", "", "", "", ""},
                 dialect);
  }
  return csv;
}

std::string JointCsv(const Summary& summary, const CodePage& codePage, const CsvDialect& dialect) {
  std::string csv;
  if (!summary.Joint) return csv;
  const JointStatistics& s = summary.Joint->Statistics;
  const std::vector<std::string> names = texts::Utf8Lines(summary.Joint->Names, codePage, false);
  const std::string pValue = NumberText(s.PValue), experts = std::to_string(s.Experts),
                    agreement = NumberText(s.Agreement), chi2 = OptionalText(s.ChiSquare),
                    df = OptionalText(s.DegreesOfFreedom), oneSided = std::to_string(summary.OneSided),
                    options = LeavingText(summary.Left);
  for (std::size_t k = 0; k < names.size(); ++k) {
    const int below = s.NextDown[k];
    AppendCsvRow(csv, {"joint", "", "", "", "", std::to_string(k + 1), names[k], std::to_string(s.Wins[k]),
                       NumberText(s.Ranks[k]), NumberText(s.Scale[k]), NumberText(s.ScaleError[k]), "", "", "", "",
                       pValue, "", "", experts, agreement, chi2, df, "", "", "", "", "", "",
                       AgreementTestName(s.Test), s.ScaleCorrected[k] ? "true" : "false",
                       below < 0 ? "" : std::to_string(below + 1),
                       below < 0 ? "" : s.NextDownSure[k] ? "true" : "false", oneSided, options},
                 dialect);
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

// A string, or null for an empty one.
std::string JsonNullable(std::string_view utf8) { return utf8.empty() ? "null" : JsonString(utf8); }

}  // namespace

std::string ExpertJson(const ExpertResult& expert, const RosterTexts& roster, const CodePage& codePage) {
  const analysis::ReportFields& f = expert.Fields;
  const ExpertStatistics& s = expert.Statistics;
  std::string json = "{\"file\":" + JsonString(Utf8OfPath(expert.File)) +
                     ",\"code\":" + JsonString(codePage.Cp1251ToUtf8(f.ExpertCode)) +
                     ",\"name\":" + JsonString(codePage.Cp1251ToUtf8(f.ExpertName)) +
                     ",\"date\":" + JsonString(codePage.Cp1251ToUtf8(f.Date)) + ",\"persons\":[";
  const std::vector<std::string>& names = roster.Utf8;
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
          ",\"seconds_per_pair\":" + JsonOptional(expert.SecondsPerPair) +
          ",\"random_undecidable\":" + (s.Undecidable ? "true" : "false") +
          ",\"smallest_p\":" + NumberText(s.SmallestPValue) +
          ",\"left_share\":" + NumberText(expert.Sides.LeftShare) + ",\"left_p\":" + NumberText(expert.Sides.PValue) +
          ",\"one_sided\":" + JsonNullable(SideName(expert.Sides.Bias)) +
          ",\"dropped_by\":" + JsonNullable(expert.DroppedBy) + "}";
  return json;
}

std::string JsonEnd(const Summary& summary, const CodePage& codePage) {
  std::string json = "]";
  if (summary.Joint) {
    const JointStatistics& s = summary.Joint->Statistics;
    json += ",\"joint\":{\"experts\":" + std::to_string(s.Experts) + ",\"persons\":[";
    const std::vector<std::string> names = texts::Utf8Lines(summary.Joint->Names, codePage, false);
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (k > 0) json += ',';
      json += "{\"position\":" + std::to_string(k + 1) + ",\"name\":" + JsonString(names[k]) +
              ",\"wins\":" + std::to_string(s.Wins[k]) + ",\"rank\":" + NumberText(s.Ranks[k]) +
              ",\"scale\":" + NumberText(s.Scale[k]) + ",\"scale_se\":" + NumberText(s.ScaleError[k]) +
              ",\"scale_corrected\":" + (s.ScaleCorrected[k] ? "true" : "false") + ",\"next_down\":" +
              (s.NextDown[k] < 0 ? "null" : std::to_string(s.NextDown[k] + 1)) + ",\"next_down_sure\":" +
              (s.NextDown[k] < 0 ? "null" : s.NextDownSure[k] ? "true" : "false") + "}";
    }
    json += "],\"agreement_u\":" + NumberText(s.Agreement) + ",\"chi2\":" + JsonOptional(s.ChiSquare) +
            ",\"df\":" + JsonOptional(s.DegreesOfFreedom) + ",\"p_value\":" + NumberText(s.PValue) +
            ",\"p_test\":" + JsonString(AgreementTestName(s.Test)) +
            ",\"one_sided_experts\":" + std::to_string(summary.OneSided) + "}";
  }
  // The options that left experts out, and the experts they left out of the joint roster.
  json += ",\"drop_random\":" + std::string(summary.Left.Random ? "true" : "false") + ",\"drop\":[";
  for (std::size_t k = 0; k < summary.Left.Codes.size(); ++k) json += (k > 0 ? "," : "") + JsonString(summary.Left.Codes[k]);
  json += "],\"dropped\":[";
  for (std::size_t k = 0; k < summary.Dropped.size(); ++k) {
    const DroppedExpert& dropped = summary.Dropped[k];
    json += std::string(k > 0 ? "," : "") + "{\"file\":" + JsonString(Utf8OfPath(dropped.File)) +
            ",\"code\":" + JsonString(codePage.Cp1251ToUtf8(dropped.Code)) + ",\"by\":" + JsonString(dropped.By) + "}";
  }
  return json + "]}\n";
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

// The error line for a workbook that could not be written.
std::string WorkbookError(const std::filesystem::path& file) {
  return Utf8OfPath(file) + ": " + std::string(texts::CannotWrite) + ": " + std::string(texts::WorkbookFailed);
}

// The expert's choices of a side, the undecidable verdict and the option that dropped the
// expert, in columns 3 and 4 beside the expert's other figures.
void AddSideFigures(Sheet& sheet, const ExpertResult& expert) {
  const ExpertStatistics& s = expert.Statistics;
  sheet.Text(6, 3, texts::LeftShare.substr(0, texts::LeftShare.find(':')));
  sheet.Number(6, 4, expert.Sides.LeftShare);
  sheet.Text(7, 3, "p");
  sheet.Number(7, 4, expert.Sides.PValue);
  if (expert.Sides.Bias != analysis::Side::None) {
    sheet.Text(8, 3, expert.Sides.Bias == analysis::Side::Left ? texts::AlwaysLeft : texts::AlwaysRight);
  }
  if (s.Undecidable) {
    sheet.Text(9, 3, texts::ReadsUndecidable);
    sheet.Number(9, 4, s.SmallestPValue);
  }
  if (!expert.DroppedBy.empty()) {
    sheet.Text(10, 3, texts::DroppedByColumn);
    sheet.Text(10, 4, expert.DroppedBy);
  }
}

// The expert's own sheet, the `number`th of the workbook.
lxw_error AddExpertSheet(lxw_workbook* book, lxw_format* bold, std::size_t number, const ExpertResult& expert,
                         const CodePage& codePage) {
  const analysis::ReportFields& f = expert.Fields;
  const ExpertStatistics& s = expert.Statistics;
  lxw_worksheet* added = workbook_add_worksheet(book, SheetName(number, codePage.Cp1251ToUtf8(f.ExpertCode)).c_str());
  if (added == nullptr) return LXW_ERROR_SHEETNAME_ALREADY_USED;
  Sheet sheet(added, bold);
  sheet.Text(0, 0, texts::File, true);
  sheet.Text(0, 1, Utf8OfPath(expert.File));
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
  AddSideFigures(sheet, expert);
  const lxw_row_t top = 13;
  sheet.Text(top, 0, texts::Position, true);
  sheet.Text(top, 1, texts::Name, true);
  sheet.Text(top, 2, texts::Wins, true);
  sheet.Text(top, 3, texts::Rank, true);
  const std::vector<std::string> names = texts::Utf8Lines(*f.Names, codePage, false);
  for (std::size_t k = 0; k < names.size(); ++k) {
    const auto row = static_cast<lxw_row_t>(top + 1 + k);
    sheet.Number(row, 0, static_cast<double>(k + 1));
    sheet.Text(row, 1, names[k]);
    sheet.Number(row, 2, s.Wins[k]);
    sheet.Number(row, 3, s.Ranks[k]);
  }
  return sheet.Error();
}

// The joint analysis's sheet, when there is one.
lxw_error AddJointSheet(lxw_workbook* book, lxw_format* bold, const Summary& summary, const CodePage& codePage) {
  lxw_worksheet* added = summary.Joint ? workbook_add_worksheet(book, std::string(texts::Joint).c_str()) : nullptr;
  if (added == nullptr) return LXW_NO_ERROR;
  const JointStatistics& s = summary.Joint->Statistics;
  Sheet sheet(added, bold);
  // Row by row (a workbook of many experts is written so): beside the figures in columns 3 to
  // 5, the experts who chose one side, the options and the experts they left out.
  std::string dropped;
  for (const DroppedExpert& expert : summary.Dropped) {
    if (!dropped.empty()) dropped += ", ";
    dropped += codePage.Cp1251ToUtf8(expert.Code) + " (" + std::string(expert.By) + ")";
  }
  sheet.Figure(0, texts::Experts, s.Experts);
  sheet.Text(0, 3, texts::OneSidedExperts.substr(0, texts::OneSidedExperts.find(':')));
  sheet.Number(0, 4, static_cast<double>(summary.OneSided));
  sheet.Figure(1, texts::Agreement, s.Agreement);
  sheet.Text(1, 3, texts::Dropped.substr(0, texts::Dropped.find(':')));
  sheet.Number(1, 4, static_cast<double>(summary.Dropped.size()));
  if (const std::string options = LeavingText(summary.Left); !options.empty()) sheet.Text(1, 5, options);
  sheet.Text(2, 0, texts::ChiSquare);
  sheet.Optional(2, 1, s.ChiSquare);
  if (!dropped.empty()) sheet.Text(2, 3, dropped);
  sheet.Text(3, 0, texts::DegreesOfFreedom);
  sheet.Optional(3, 1, s.DegreesOfFreedom);
  sheet.Text(3, 3, texts::ScaleReading);
  sheet.Text(4, 0, "p");
  sheet.Number(4, 1, s.PValue);
  sheet.Text(4, 2, AgreementTestText(s.Test));
  const lxw_row_t top = 6;
  const std::string_view headings[] = {texts::Position,   texts::Name,           texts::Wins,
                                       texts::Rank,       texts::Scale,          texts::ScaleError,
                                       texts::ScaleCorrected, texts::NextDown, texts::NextDownSure};
  for (lxw_col_t c = 0; c < std::size(headings); ++c) sheet.Text(top, c, headings[c], true);
  for (std::size_t k = 0; k < summary.Joint->Names.size(); ++k) {
    const auto row = static_cast<lxw_row_t>(top + 1 + k);
    sheet.Number(row, 0, static_cast<double>(k + 1));
    sheet.Text(row, 1, codePage.Cp1251ToUtf8(summary.Joint->Names[k]));
    sheet.Number(row, 2, s.Wins[k]);
    sheet.Number(row, 3, s.Ranks[k]);
    sheet.Number(row, 4, s.Scale[k]);
    sheet.Number(row, 5, s.ScaleError[k]);
    sheet.Boolean(row, 6, s.ScaleCorrected[k]);
    if (s.NextDown[k] >= 0) {
      sheet.Number(row, 7, s.NextDown[k] + 1);
      sheet.Boolean(row, 8, s.NextDownSure[k]);
    }
  }
  return sheet.Error();
}

}  // namespace

// A workbook of too many experts for a sheet each: written row by row through files of the
// library's own (its constant-memory mode), so that it does not grow in memory with the experts.
struct SummaryWorkbook::Book {
  lxw_workbook* Workbook = nullptr;
  lxw_format* Bold = nullptr;
  lxw_worksheet* Table = nullptr;
  lxw_error Error = LXW_NO_ERROR;
  lxw_row_t Row = 0;  // the table's last row written

  void Keep(lxw_error error) {
    if (Error == LXW_NO_ERROR) Error = error;
  }

  // The expert's row of the table: the expert's figures, the persons' in the CSV and JSON.
  void Add(std::size_t number, const ExpertResult& expert, const CodePage& codePage) {
    const analysis::ReportFields& f = expert.Fields;
    const ExpertStatistics& s = expert.Statistics;
    Sheet sheet(Table, Bold);
    const lxw_row_t row = ++Row;
    sheet.Number(row, 0, static_cast<double>(number));
    sheet.Text(row, 1, Utf8OfPath(expert.File));
    sheet.Text(row, 2, codePage.Cp1251ToUtf8(f.ExpertCode));
    sheet.Text(row, 3, codePage.Cp1251ToUtf8(f.ExpertName));
    sheet.Text(row, 4, codePage.Cp1251ToUtf8(f.Date));
    sheet.Number(row, 5, f.Persons);
    sheet.Number(row, 6, f.Pairs);
    sheet.Optional(row, 7, expert.SecondsPerPair);
    sheet.Number(row, 8, s.CircularTriads);
    sheet.Number(row, 9, s.MaxCircularTriads);
    sheet.Number(row, 10, s.ExpectedCircularTriads);
    sheet.Number(row, 11, s.Consistency);
    sheet.Number(row, 12, s.PValue);
    sheet.Boolean(row, 13, s.Random);
    sheet.Boolean(row, 14, s.Undecidable);
    sheet.Number(row, 15, expert.Sides.LeftShare);
    sheet.Number(row, 16, expert.Sides.PValue);
    if (expert.Sides.Bias != analysis::Side::None) sheet.Text(row, 17, SideName(expert.Sides.Bias));
    if (!expert.DroppedBy.empty()) sheet.Text(row, 18, expert.DroppedBy);
    Keep(sheet.Error());
  }
};

SummaryWorkbook::SummaryWorkbook(std::filesystem::path file, const CodePage& codePage)
    : file_(std::move(file)), codePage_(codePage) {}

SummaryWorkbook::~SummaryWorkbook() {
  // A workbook left unfinished (a failed summary) is still closed, so that its temporary files go.
  if (book_ && book_->Workbook != nullptr) workbook_close(book_->Workbook);
}

void SummaryWorkbook::Add(const ExpertResult& expert) {
  ++experts_;
  if (experts_ <= WorkbookSheetsUpTo) {
    first_.push_back(expert);
    return;
  }
  if (!book_) {
    book_ = std::make_unique<Book>();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    book_->Workbook = workbook_new_opt(Utf8OfPath(file_).c_str(), &options);
    if (book_->Workbook == nullptr) return;
    book_->Bold = workbook_add_format(book_->Workbook);
    format_set_bold(book_->Bold);
    book_->Table = workbook_add_worksheet(book_->Workbook, std::string(texts::ExpertsSheet).c_str());
    Sheet headings(book_->Table, book_->Bold);
    const std::string_view columns[] = {texts::Position,       texts::File,
                                        texts::Expert,         texts::ExpertName,
                                        texts::Date,           texts::Persons,
                                        texts::Pairs,          texts::SecondsPerPair,
                                        texts::CircularTriads, texts::MaxCircularTriads,
                                        texts::ExpectedCircularTriads, texts::Consistency,
                                        texts::PValue,         texts::RandomMark,
                                        texts::UndecidableMark.substr(0, texts::UndecidableMark.find(' ')),
                                        texts::LeftShare.substr(0, texts::LeftShare.find(':')),
                                        "p", texts::OneSidedColumn, texts::DroppedByColumn};
    for (lxw_col_t c = 0; c < std::size(columns); ++c) headings.Text(0, c, columns[c], true);
    book_->Keep(headings.Error());
    for (std::size_t k = 0; k < first_.size(); ++k) book_->Add(k + 1, first_[k], codePage_);
    std::vector<ExpertResult>().swap(first_);
  }
  if (book_->Workbook != nullptr) book_->Add(experts_, expert, codePage_);
}

std::string SummaryWorkbook::Finish(const Summary& summary) {
  if (!book_) {
    // A sheet for each expert.
    lxw_workbook* workbook = workbook_new(Utf8OfPath(file_).c_str());
    if (workbook == nullptr) return Utf8OfPath(file_) + ": " + std::string(texts::CannotWrite);
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_error error = LXW_NO_ERROR;
    auto keep = [&error](lxw_error e) {
      if (error == LXW_NO_ERROR) error = e;
    };
    for (std::size_t k = 0; k < first_.size(); ++k) keep(AddExpertSheet(workbook, bold, k + 1, first_[k], codePage_));
    keep(AddJointSheet(workbook, bold, summary, codePage_));
    keep(workbook_close(workbook));
    return error == LXW_NO_ERROR ? std::string() : WorkbookError(file_);
  }
  if (book_->Workbook == nullptr) return Utf8OfPath(file_) + ": " + std::string(texts::CannotWrite);
  book_->Keep(AddJointSheet(book_->Workbook, book_->Bold, summary, codePage_));
  book_->Keep(workbook_close(std::exchange(book_->Workbook, nullptr)));
  return book_->Error == LXW_NO_ERROR ? std::string() : WorkbookError(file_);
}
#else
bool WritesWorkbooks() { return false; }

struct SummaryWorkbook::Book {};

SummaryWorkbook::SummaryWorkbook(std::filesystem::path file, const CodePage& codePage)
    : file_(std::move(file)), codePage_(codePage) {}
SummaryWorkbook::~SummaryWorkbook() = default;
void SummaryWorkbook::Add(const ExpertResult&) {}
std::string SummaryWorkbook::Finish(const Summary&) { return Utf8OfPath(file_) + ": " + std::string(texts::NoWorkbooks); }
#endif

void SummaryOutputs::Stream::Open(const std::filesystem::path& file, std::string_view start) {
  Path = file;
  errno = 0;
  File.open(file, std::ios::binary | std::ios::trunc);
  if (!File) Error = std::error_code(errno ? errno : EIO, std::generic_category());
  Write(start);
}

void SummaryOutputs::Stream::Write(std::string_view text) {
  if (Error) return;
  errno = 0;
  File.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!File) Error = std::error_code(errno ? errno : EIO, std::generic_category());
}

std::optional<std::string> SummaryOutputs::Stream::Close(const CodePage& codePage) {
  if (!Error) {
    errno = 0;
    File.close();
    if (!File) Error = std::error_code(errno ? errno : EIO, std::generic_category());
  }
  if (!Error) return std::nullopt;
  return Utf8OfPath(Path) + ": " + std::string(texts::CannotWrite) + ": " + codePage.Cp1251ToUtf8(SystemReason(Error));
}

SummaryOutputs::SummaryOutputs(std::ostream& text, const CodePage& codePage) : text_(text), codePage_(codePage) {}

SummaryOutputs::~SummaryOutputs() = default;

void SummaryOutputs::WriteCsv(const std::filesystem::path& file) { csv_.emplace().Open(file, CsvHeader()); }

void SummaryOutputs::WriteSpreadsheetCsv(const std::filesystem::path& file) {
  spreadsheetCsv_.emplace().Open(file, CsvHeader(SpreadsheetCsv));
}

void SummaryOutputs::WriteJson(const std::filesystem::path& file) { json_.emplace().Open(file, "{\"experts\":["); }

void SummaryOutputs::WriteWorkbook(const std::filesystem::path& file) {
  workbook_ = std::make_unique<SummaryWorkbook>(file, codePage_);
}

void SummaryOutputs::KeepFirstExpert() { keepFirst_ = true; }

std::shared_ptr<const RosterTexts> SummaryOutputs::TextsOfRoster(const analysis::SharedNames& names) const {
  const std::lock_guard lock(rostersInUse_);
  for (const auto& [roster, converted] : rosters_) {
    if (roster == names) return converted;
  }
  return rosters_.emplace_back(names, std::make_shared<const RosterTexts>(TextsOf(*names, codePage_))).second;
}

std::vector<std::string> SummaryOutputs::Make(const ExpertResult& expert) const {
  const std::shared_ptr<const RosterTexts> roster = TextsOfRoster(expert.Fields.Names);
  return {ExpertText(expert, *roster, codePage_), csv_ ? ExpertCsv(expert, *roster, codePage_) : std::string(),
          json_ ? ExpertJson(expert, *roster, codePage_) : std::string(),
          spreadsheetCsv_ ? ExpertCsv(expert, *roster, codePage_, SpreadsheetCsv) : std::string()};
}

void SummaryOutputs::Take(std::size_t, const ExpertResult* expert, std::vector<std::string>& parts) {
  if (expert == nullptr) return;
  text_ << parts[0];
  if (csv_) csv_->Write(parts[1]);
  if (spreadsheetCsv_) spreadsheetCsv_->Write(parts[3]);
  if (json_) {
    if (experts_ > 0) json_->Write(",");
    json_->Write(parts[2]);
  }
  if (workbook_) workbook_->Add(*expert);
  if (keepFirst_ && !first_) first_ = *expert;
  ++experts_;
}

std::vector<std::string> SummaryOutputs::Finish(const Summary& summary) {
  std::vector<std::string> errors;
  if (csv_) {
    csv_->Write(JointCsv(summary, codePage_));
    if (auto error = csv_->Close(codePage_)) errors.push_back(std::move(*error));
  }
  if (spreadsheetCsv_) {
    spreadsheetCsv_->Write(JointCsv(summary, codePage_, SpreadsheetCsv));
    if (auto error = spreadsheetCsv_->Close(codePage_)) errors.push_back(std::move(*error));
  }
  if (json_) {
    json_->Write(JsonEnd(summary, codePage_));
    if (auto error = json_->Close(codePage_)) errors.push_back(std::move(*error));
  }
  if (workbook_) {
    if (std::string error = workbook_->Finish(summary); !error.empty()) errors.push_back(std::move(error));
  }
  return errors;
}

const ExpertResult* SummaryOutputs::FirstExpert() const { return first_ ? &*first_ : nullptr; }

}  // namespace zorq::results
