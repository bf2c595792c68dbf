/*
 * Turns the figures of each expert and of the whole panel into terminal text, CSV in two dialects,
 * JSON and an Excel workbook. SummaryOutputs drives it: a Write call opens an output and puts down
 * its opening text, Make renders one expert into parts, Take appends those parts in the order it
 * is called, and Finish adds the joint analysis, closes the outputs and gathers their errors. The
 * CSV and JSON thus grow as experts arrive, while SummaryWorkbook holds experts back until it
 * knows whether each can have a sheet. Numbers pass through a few shared formatters, and names
 * through rosters converted once and shared.
 */
#include "Output.h"

#ifdef ZORQ_RESULTS_WORKBOOK
#include <xlsxwriter.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>
#include <utility>

#include "ResultsTexts.h"
#include "RosterFile.h"
#include "SystemReason.h"

namespace zorq::results {

namespace {

using analysis::ExpertStatistics;
using analysis::JointStatistics;

// A number as printf writes it with `format` and `precision` ("%.*f", "%.*g", "%.*e"), by
// to_chars, which the standard holds to the same text.
std::string Printed(double value, std::chars_format format, int precision) {
  // The largest double has 309 digits before the point; with a sign and the point that makes 311
  // characters, which leaves room here for 89 decimals.
  char text[400];  // the longest double in fixed notation with a few decimals
  // to_chars takes no notice of the locale, so the decimal mark is a dot everywhere. It writes no
  // terminating zero, hence the string is built from the start and `end`.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, format, precision);
  return error == std::errc() ? std::string(text, end) : std::string();
}

// Below this a probability is written as "< 1e-300": the figures beyond it have underflowed.
constexpr double ProbabilityFloor = 1e-300;
// Carries its own sign of comparison, which is why ProbabilityIs puts no "= " before it.
constexpr std::string_view BelowProbabilityFloor = "< 1e-300";


// A rank, whole or with one decimal (ranks are whole or halves).
std::string RankText(double rank) { return Fixed(rank, std::floor(rank) == rank ? 0 : 1); }

// Characters on screen of UTF-8 text (each code point taken as one column).
std::size_t Columns(std::string_view utf8) {
  // A continuation byte in UTF-8 has the bits 10xxxxxx, so counting the other bytes counts code
  // points. The letter Я is the bytes D0 AF: D0 is counted and AF is not, which gives one column.
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A table for the terminal: its cells row by row, Width of them to a row. The cells are views of
// texts kept elsewhere.
struct Table {
  // Must be above zero once there are cells, since AppendTable takes remainders by it. The number
  // of cells must be a multiple of it, since whole rows are read.
  std::size_t Width = 0;
  // The headings come first, as an ordinary row, so that they take part in the column widths. The
  // texts behind the views must stay where they are until AppendTable has returned.
  std::vector<std::string_view> Cells;
};

// The table's rows in columns, added to `text`: cells two spaces apart, the column `nameColumn`
// aligned left and the others right, no spaces at the end of a row.
void AppendTable(std::string& text, const Table& table, std::size_t nameColumn) {
  constexpr std::size_t CellGap = 2;
  // The on-screen width of each cell is kept from the first pass, so that the second pass can pad
  // without counting the characters again.
  std::vector<std::size_t> widths(table.Width, 0), columns(table.Cells.size());
  std::size_t bytes = 0;
  for (std::size_t k = 0; k < table.Cells.size(); ++k) {
    columns[k] = Columns(table.Cells[k]);
    widths[k % table.Width] = std::max(widths[k % table.Width], columns[k]);
    bytes += table.Cells[k].size() + CellGap;
  }
  // Padding in a cell is at most its column's width, so width times the number of rows is enough
  // for a column. The gap was counted for each cell although a row has one gap fewer than cells;
  // the two bytes to spare cover the line end. The text is therefore allocated once.
  for (const std::size_t width : widths) bytes += width * table.Cells.size() / table.Width;
  text.reserve(text.size() + bytes);
  for (std::size_t first = 0; first < table.Cells.size(); first += table.Width) {
    const std::size_t rowStart = text.size();
    for (std::size_t c = 0; c < table.Width; ++c) {
      const std::string_view cell = table.Cells[first + c];
      // Never negative, as the column's width is the largest of these counts. It is measured in
      // characters and not in bytes: Cyrillic letters take two bytes each and would otherwise push
      // the columns out of line.
      const std::size_t padding = widths[c] - columns[first + c];
      if (c > 0) text.append(CellGap, ' ');
      if (c != nameColumn) text.append(padding, ' ');
      text += cell;
      if (c == nameColumn) text.append(padding, ' ');
    }
    // The search runs back from the end of the whole text, so a row of nothing but spaces would
    // find the line end of the row before. Comparing with rowStart keeps the trimming inside this
    // row, which then becomes an empty line.
    const std::size_t end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos || end < rowStart ? rowStart : end + 1);
    text += '\n';
  }
}

}  // namespace

// Rounds to the decimals given and drops the minus sign from what has rounded to zero. With three
// decimals -0.0004 prints as "-0.000", made up of nothing but "-", "0" and ".", and becomes
// "0.000"; -0.0006 prints as "-0.001" and keeps its sign.
std::string Fixed(double value, int decimals) {
  std::string text = Printed(value, std::chars_format::fixed, decimals);
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// Gives three significant digits in either form. 0.012345 becomes "0.0123" and 0.05 stays "0.05",
// as the general form drops trailing zeros; 0.00001 becomes "1.00e-05", as the scientific form
// keeps them. A p that has underflowed to zero is below the floor and is never shown as a plain 0.
std::string Probability(double p) {
  if (p < ProbabilityFloor) return std::string(BelowProbabilityFloor);
  return p < 0.0001 ? Printed(p, std::chars_format::scientific, 2) : Printed(p, std::chars_format::general, 3);
}

// For use after a "p" in a sentence: 0.0123 gives "= 0.0123", while a p below the floor gives "<
// 1e-300", which would read wrongly after an equals sign.
std::string ProbabilityIs(double p) { return p < ProbabilityFloor ? Probability(p) : "= " + Probability(p); }

// Undecidable is asked first and outweighs Random: such an expert gets a sentence with no p in it,
// whatever the other flag says. Otherwise the p that the verdict rests on ends the sentence.
std::string ExpertSentence(const ExpertStatistics& s) {
  if (s.Undecidable) return std::string(texts::ReadsUndecidable);
  return std::string(s.Random ? texts::ReadsRandom : texts::ReadsConsistent) + ProbabilityIs(s.PValue) + ".";
}

std::string JointSentence(const JointStatistics& s) {
  // A p equal to the threshold counts as no agreement. The verdict is worked out here from p,
  // unlike an expert's, which arrives ready in the Random flag.
  const bool agree = s.PValue < analysis::RandomThreshold;
  return std::string(agree ? texts::ReadsAgreement : texts::ReadsNoAgreement) + ProbabilityIs(s.PValue) + ".";
}

std::string_view AgreementTestText(analysis::AgreementTest test) {
  switch (test) {
    case analysis::AgreementTest::Binomial: return texts::AgreementBinomial;
    case analysis::AgreementTest::Exact: return texts::AgreementExact;
    case analysis::AgreementTest::ChiSquareContinuity: return texts::AgreementChiSquare;
  }
  // Reached by a value that no case names. With no default in the switch, a compiler can warn when
  // an enumerator is added without its text.
  return {};
}

namespace {

// The test's name in the CSV and JSON.
std::string_view AgreementTestName(analysis::AgreementTest test) {
  // These words are data in the p_test column and field, not wording for a reader; a changed word
  // changes the file format. AgreementTestText holds the wording for people.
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
  // Stays empty when no option was given, which AddJointSheet takes as the sign to leave its line
  // out. With the random option and the codes A1 and B2 it holds the random option, then the drop
  // option with A1, then the drop option with B2, a single space between each.
  std::string text;
  if (leaving.Random) text += DropRandomOption;
  for (const std::string& code : leaving.Codes) {
    // Without this test the text would begin with a space when codes were given but the random
    // option was not.
    if (!text.empty()) text += ' ';
    (text += DropOption) += ' ' + code;
  }
  return text;
}

}  // namespace

// The wording for people, where SideName gives the word for data. It is empty when neither side
// prevails, so callers test Bias first and write no separator or label for nothing.
std::string_view SideText(analysis::Side side) {
  return side == analysis::Side::Left ? texts::AlwaysLeft : side == analysis::Side::Right ? texts::AlwaysRight : "";
}

// The part of a terminal text before its first colon, so that a sheet can use the same constant as
// a label. A text without a colon comes back whole, because substr takes npos as "to the end". The
// result is a view into the argument and lives no longer than the argument's text.
std::string_view Label(std::string_view text) { return text.substr(0, text.find(':')); }

// Wins has an entry for each person, so its size gives the number of persons without the report's
// fields.
std::string UndecidableText(const analysis::ExpertStatistics& s) {
  return std::string(texts::UndecidableMark) + std::to_string(s.Wins.size()) + ": " + Probability(s.SmallestPValue) + ")";
}

// The shortest text that reads back as exactly the same double: 0.1 gives "0.1", not a long tail
// of digits. This is for files that programs read; Fixed and Probability round for people.
std::string NumberText(double value) {
  // JSON has no way to write an infinity or a NaN as a number, so such a value becomes null and
  // the document still parses.
  if (!std::isfinite(value)) return "null";
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "null";
}

// The roster in both forms the outputs need: as it stands for the CSV and JSON, and in printable
// form (the flag true) for the terminal's table. Converting per roster and not per expert matters
// when many experts judged the same list.
RosterTexts TextsOf(const std::vector<std::string>& names, const CodePage& codePage) {
  return {texts::Utf8Lines(names, codePage, false), texts::Utf8Lines(names, codePage, true)};
}

// Builds the block as a string and writes nothing itself, so that Make can prepare experts in any
// order and Take can print them in the right one. The roster must be the expert's own: its names
// are matched by index with Wins and Ranks.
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
  // The reserve is a must, not a saving. The table holds views of these strings, and a short
  // string keeps its characters inside the string object, so a vector that grew and moved its
  // elements would leave the views pointing at freed memory. Three numbers a person are pushed
  // below, exactly as many as reserved.
  numbers.reserve(3 * names.size());
  Table table{4, {texts::Position, texts::Name, texts::Wins, texts::Rank}};
  table.Cells.reserve(4 * (names.size() + 1));
  for (std::size_t k = 0; k < names.size(); ++k) {
    numbers.push_back(std::to_string(k + 1));
    numbers.push_back(std::to_string(s.Wins[k]));
    numbers.push_back(RankText(s.Ranks[k]));
    // The name goes in between the position and the wins, in the order of the headings. For the
    // third person, k = 2, the numbers are at 6, 7 and 8.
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
  // The marks inside this line repeat as short tags what ExpertSentence says in full on the next
  // line; either, both or neither may appear.
  if (s.Random) (text += ", ") += texts::RandomMark;
  if (s.Undecidable) {
    (text += ", ") += UndecidableText(s);
  }
  text += '\n' + ExpertSentence(s) + '\n';
  const analysis::SideStatistics& sides = expert.Sides;
  (text += texts::LeftShare) += Fixed(sides.LeftShare, 3) + " (" + std::to_string(sides.Left);
  ((text += texts::Of) += std::to_string(sides.Pairs) + ")") += texts::SidesPValue;
  text += ProbabilityIs(sides.PValue);
  if (sides.Bias != analysis::Side::None) {
    (text += "; ") += SideText(sides.Bias);
  }
  // The empty line parts this expert from whatever is printed next.
  text += "\n\n";
  return text;
}

namespace {

// The experts an option left out: how many, then each with its code, the option and its file.
void WriteDropped(const Summary& summary, std::ostream& out, const CodePage& codePage) {
  // With nobody left out there is no line at all, not a count of zero.
  if (summary.Dropped.empty()) return;
  out << texts::Dropped << summary.Dropped.size() << '\n';
  for (const DroppedExpert& dropped : summary.Dropped) {
    out << "  " << texts::Printable(dropped.Code, codePage) << " (" << dropped.By << "): " << Utf8OfPath(dropped.File)
        << '\n';
  }
}

}  // namespace

// Prints the panel's part after the experts' blocks. With a joint result come the counts, the
// experts left out, the table and the verdict; without one, the experts left out are still named,
// so that the reader sees why there may be too few for a joint analysis.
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
    // Must equal the number of strings the inner loop makes for a person, since both the reserve
    // and the start of each person's strings are reckoned from it.
    constexpr std::size_t Numbers = 6;
    std::vector<std::string> numbers;  // never moved once made
    // Keeps the strings from moving while the table holds views of them, as in ExpertText. A
    // number added to the loop without raising Numbers would break this.
    numbers.reserve(Numbers * names.size());
    Table table{9,
                {texts::Position, texts::Name, texts::Wins, texts::Rank, texts::Scale, texts::ScaleError,
                 texts::ScaleCorrected, texts::NextDown, texts::NextDownSure}};
    for (std::size_t k = 0; k < names.size(); ++k) {
      // A position counted from zero, or a negative number when there is nobody further down. A
      // value of 3 is shown as 4, matching the position column; a negative one leaves its two
      // cells empty.
      const int below = s.NextDown[k];
      // The elements of an initializer list are constant and cannot be moved from, so the loop
      // variable is a copy by value, and the copy is what moves into the vector.
      for (std::string number : {std::to_string(k + 1), std::to_string(s.Wins[k]), RankText(s.Ranks[k]),
                                 Fixed(s.Scale[k], 3), Fixed(s.ScaleError[k], 3),
                                 below < 0 ? std::string() : std::to_string(below + 1)}) {
        numbers.push_back(std::move(number));
      }
      // The person's six strings begin here: for k = 1 they are numbers[6] to numbers[11], and
      // n[5] is the next one down.
      const std::string* n = &numbers[Numbers * k];
      const std::string_view corrected = s.ScaleCorrected[k] ? texts::Yes : std::string_view();
      // Three outcomes: empty when there is nobody further down to compare with, otherwise yes or
      // no. An empty cell therefore does not mean "not sure".
      const std::string_view sure = below < 0 ? std::string_view() : s.NextDownSure[k] ? texts::Yes : texts::No;
      table.Cells.insert(table.Cells.end(), {n[0], names[k], n[1], n[2], n[3], n[4], corrected, n[5], sure});
    }
    std::string text;
    AppendTable(text, table, 1);
    out << text << texts::ScaleReading << '\n';
    out << '\n' << texts::Agreement << ": " << Fixed(s.Agreement, 3) << '\n';
    // Both figures are optional, and the line is written when both are there, so that a chi-square
    // never stands without its degrees of freedom. The p and the name of its test follow in either
    // case.
    if (s.ChiSquare && s.DegreesOfFreedom) {
      out << texts::ChiSquare << ": " << Fixed(*s.ChiSquare, 2) << "; " << texts::DegreesOfFreedom << ": "
          << Fixed(*s.DegreesOfFreedom, 2) << "; ";
    }
    out << "p: " << Probability(s.PValue) << " (" << AgreementTestText(s.Test) << ")\n";
    out << JointSentence(s) << '\n';
  } else {
    WriteDropped(summary, out, codePage);
    // With one file or none read, a joint analysis was not to be expected, and nothing is said
    // about its absence.
    if (summary.Read > 1) out << texts::NoJointForOne << '\n';
  }
}

// Quotes a field when it holds the separator, a quote or a line end, and doubles the quotes
// inside: a"b becomes "a""b". The separator is the dialect's, so the same text may need quotes in
// one dialect and not in the other.
std::string CsvField(std::string_view text, const CsvDialect& dialect) {
  // Ends with a zero because find_first_of is given it as a C string; without the zero the search
  // would read past the array.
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
  // Decides what the spreadsheet dialect does to a cell: a text may get an apostrophe, a number
  // its decimal mark. A text column left at false would have the dots in its texts replaced.
  bool Text = false;
};
// The order here is the file format and the key to every row: a row's cells are matched to these
// entries by place alone. A new column needs a cell at the same place in the expert, joint and
// left-out rows, or the cells after it shift under the wrong headings. Adding at the end disturbs
// readers that go by place the least.
constexpr CsvColumn CsvColumns[] = {
    {"scope", true}, {"file", true}, {"code", true}, {"expert", true}, {"date", true}, {"position"}, {"name", true},
    {"wins"}, {"rank"}, {"scale"}, {"scale_se"}, {"circular_triads"}, {"max_circular_triads"}, {"consistency"},
    {"expected_circular_triads"}, {"p_value"}, {"random", true}, {"seconds_per_pair"}, {"experts"},
    {"agreement_u"}, {"chi2"}, {"df"}, {"random_undecidable", true}, {"smallest_p"}, {"left_share"}, {"left_p"},
    {"one_sided", true}, {"dropped_by", true}, {"p_test", true}, {"scale_corrected", true}, {"next_down"},
    {"next_down_sure", true}, {"one_sided_experts"}, {"drop_options", true}, {"date_iso", true}, {"start", true},
    {"start_iso", true}, {"finish", true}, {"finish_iso", true}, {"elapsed", true}, {"elapsed_iso", true},
    {"same_as", true}};

// A cell of column `column` in `dialect`, quoted when it must be. A spreadsheet takes a cell that
// begins with = + - @ or a control character for a formula: such a text begins with an apostrophe
// there, so that a name from a roster is only ever shown. A number takes the decimal mark.
void AppendCsvCell(std::string& csv, const CsvColumn& column, std::string_view field, const CsvDialect& dialect) {
  // The plain dialect passes the field on unchanged but for the quoting, so that a program reading
  // it gets the very text of the roster and numbers with a dot.
  if (!dialect.Spreadsheet) {
    csv += CsvField(field, dialect);
    return;
  }
  std::string cell(field);
  if (column.Text) {
    // The byte is compared as unsigned: where char is signed, the first byte of a Cyrillic letter
    // would be negative, count as a control character and get an apostrophe it does not need.
    if (!cell.empty() && (std::string_view("=+-@").find(cell.front()) != std::string_view::npos ||
                          static_cast<unsigned char>(cell.front()) < 0x20)) {
      cell.insert(cell.begin(), '\'');
    }
  } else {
    // With a comma as the mark, -0.5 becomes -0,5. The minus sign gets no apostrophe here, since
    // this cell is meant to be a number.
    std::replace(cell.begin(), cell.end(), '.', dialect.DecimalMark);
  }
  // Quoting comes last, on the finished cell: a decimal mark that equals the separator would
  // otherwise split the number into two cells.
  csv += CsvField(cell, dialect);
}

// Walks the columns in step with the fields, one column a field. The fields must be as many as
// CsvColumns has entries: too many would run past the array, too few would make a short row.
void AppendCsvRow(std::string& csv, std::initializer_list<std::string_view> fields, const CsvDialect& dialect) {
  const CsvColumn* column = CsvColumns;
  for (const std::string_view field : fields) {
    if (column != CsvColumns) csv += dialect.Separator;
    AppendCsvCell(csv, *column++, field, dialect);
  }
  csv += "\r\n";
}

// A figure that is not known leaves its cell empty, which a reader can tell from a zero.
std::string OptionalText(const std::optional<double>& value) { return value ? NumberText(*value) : std::string(); }

}  // namespace

std::string CsvHeader(const CsvDialect& dialect) {
  // The byte-order mark tells a spreadsheet that the file is UTF-8; without it Cyrillic may be
  // read in the ANSI code page. The plain dialect goes without, as a program could take the mark
  // for part of the first column's name.
  std::string header(dialect.Spreadsheet ? Utf8Mark : "");
  for (const CsvColumn& column : CsvColumns) {
    if (&column != CsvColumns) header += dialect.Separator;
    // Written without CsvField: the names are lower-case words, digits and underscores, with
    // nothing to quote.
    header += column.Name;
  }
  return header + "\r\n";
}

// One row for each person, the expert's own figures repeated on all of them, so that a row can be
// filtered or joined without its neighbours. The columns of the joint analysis stay empty. An
// empty roster gives no rows.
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
                    leftP = NumberText(expert.Sides.PValue), dateIso = analysis::IsoDate(expert.Moments),
                    start = codePage.Cp1251ToUtf8(f.Start.Time), startIso = analysis::IsoStart(expert.Moments),
                    finish = codePage.Cp1251ToUtf8(f.Finish.Time), finishIso = analysis::IsoFinish(expert.Moments),
                    elapsed = codePage.Cp1251ToUtf8(f.Elapsed.Time), elapsedIso = analysis::IsoElapsed(expert.Moments);
  std::string csv;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // The fields are views, some of them of strings made within this very call. Such temporaries
    // live until the whole statement ends, so they outlast AppendCsvRow; keeping the list in a
    // variable first would leave the views dangling.
    AppendCsvRow(csv, {"expert", file, code, name, date, std::to_string(k + 1), names[k], std::to_string(s.Wins[k]),
                       NumberText(s.Ranks[k]), "", "", triads, maxTriads, consistency, expected, pValue,
                       s.Random ? "true" : "false", seconds, "", "", "", "",
                       s.Undecidable ? "true" : "false", smallest, leftShare, leftP, SideName(expert.Sides.Bias),
                       expert.DroppedBy, "", "", "", "", "", "", dateIso, start, startIso, finish, finishIso, elapsed,
                       elapsedIso, ""},
                 dialect);
  }
  return csv;
}

namespace {

// How the CSV and JSON name why a result was left out.
std::string_view LeftOutScope(const LeftOutResult& left) {
  // Whatever is not a copy reads as a conflict, so a further reason in the enumeration would need
  // its own word here. The word serves as the row's scope in the CSV and as the reason in the
  // JSON.
  return left.What == LeftOutResult::Why::Copy ? "copy" : "conflict";
}

}  // namespace

// The rows that follow the experts' in the same file and under the same header. The scope column
// tells the kinds apart: expert, copy, conflict and joint.
std::string JointCsv(const Summary& summary, const CodePage& codePage, const CsvDialect& dialect) {
  std::string csv;
  // A row for each result left out: the file, its expert and start, and the file it copies or
  // conflicts with.
  for (const LeftOutResult& left : summary.LeftOut) {
    AppendCsvRow(csv, {LeftOutScope(left), Utf8OfPath(left.File), codePage.Cp1251ToUtf8(left.Code),
                       codePage.Cp1251ToUtf8(left.Name), codePage.Cp1251ToUtf8(left.Date), "", "", "", "", "", "", "",
                       "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                       "", "", "", codePage.Cp1251ToUtf8(left.Start), "", "", "", "", "",
                       Utf8OfPath(left.Other)},
                 dialect);
  }
  // The results left out are already in the text and are returned even when there is no joint
  // analysis.
  if (!summary.Joint) return csv;
  const JointStatistics& s = summary.Joint->Statistics;
  const std::vector<std::string> names = texts::Utf8Lines(summary.Joint->Names, codePage, false);
  const std::string pValue = NumberText(s.PValue), experts = std::to_string(s.Experts),
                    agreement = NumberText(s.Agreement), chi2 = OptionalText(s.ChiSquare),
                    df = OptionalText(s.DegreesOfFreedom), oneSided = std::to_string(summary.OneSided),
                    options = LeavingText(summary.Left);
  // Rows go in roster order, so the position is k + 1 and not the place in the ranking; that is in
  // the rank and scale columns.
  for (std::size_t k = 0; k < names.size(); ++k) {
    const int below = s.NextDown[k];
    AppendCsvRow(csv, {"joint", "", "", "", "", std::to_string(k + 1), names[k], std::to_string(s.Wins[k]),
                       NumberText(s.Ranks[k]), NumberText(s.Scale[k]), NumberText(s.ScaleError[k]), "", "", "", "",
                       pValue, "", "", experts, agreement, chi2, df, "", "", "", "", "", "",
                       AgreementTestName(s.Test), s.ScaleCorrected[k] ? "true" : "false",
                       below < 0 ? "" : std::to_string(below + 1),
                       below < 0 ? "" : s.NextDownSure[k] ? "true" : "false", oneSided, options, "", "", "", "", "",
                       "", "", ""},
                 dialect);
  }
  return csv;
}

namespace {

std::string JsonString(std::string_view utf8) {
  std::string json = "\"";
  for (const char c : utf8) {
    // Taken as unsigned so that bytes from 0x80 up do not turn negative where char is signed; they
    // would pass the test for control characters and break the letters apart.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (u < 0x20) {
      // The escape is six characters and its terminating zero the seventh.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + '"';
}

// An ISO 8601 text, or null when the report's text had no form that reads.
std::string JsonIso(const std::string& iso) { return iso.empty() ? std::string("null") : JsonString(iso); }

std::string JsonOptional(const std::optional<double>& value) { return value ? NumberText(*value) : "null"; }

// A string, or null for an empty one.
std::string JsonNullable(std::string_view utf8) { return utf8.empty() ? "null" : JsonString(utf8); }

}  // namespace

// One object of the "experts" array, with no comma before or after it: Take sets the commas, since
// only the writing order tells which expert comes first.
std::string ExpertJson(const ExpertResult& expert, const RosterTexts& roster, const CodePage& codePage) {
  const analysis::ReportFields& f = expert.Fields;
  const ExpertStatistics& s = expert.Statistics;
  std::string json = "{\"file\":" + JsonString(Utf8OfPath(expert.File)) +
                     ",\"code\":" + JsonString(codePage.Cp1251ToUtf8(f.ExpertCode)) +
                     ",\"name\":" + JsonString(codePage.Cp1251ToUtf8(f.ExpertName)) +
                     ",\"date\":" + JsonString(codePage.Cp1251ToUtf8(f.Date)) +
                     ",\"date_iso\":" + JsonIso(analysis::IsoDate(expert.Moments)) +
                     ",\"start\":" + JsonString(codePage.Cp1251ToUtf8(f.Start.Time)) +
                     ",\"start_iso\":" + JsonIso(analysis::IsoStart(expert.Moments)) +
                     ",\"finish\":" + JsonString(codePage.Cp1251ToUtf8(f.Finish.Time)) +
                     ",\"finish_iso\":" + JsonIso(analysis::IsoFinish(expert.Moments)) +
                     ",\"elapsed\":" + JsonString(codePage.Cp1251ToUtf8(f.Elapsed.Time)) +
                     ",\"elapsed_iso\":" + JsonIso(analysis::IsoElapsed(expert.Moments)) + ",\"persons\":[";
  const std::vector<std::string>& names = roster.Utf8;
  // Roster order again; rank carries the order of preference.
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

// Completes the document that WriteJson began with an open "experts" array, so its first character
// closes that array. The file is valid JSON only once this has been written after the last expert.
std::string JsonEnd(const Summary& summary, const CodePage& codePage) {
  std::string json = "],\"left_out\":[";
  for (std::size_t k = 0; k < summary.LeftOut.size(); ++k) {
    const LeftOutResult& left = summary.LeftOut[k];
    if (k > 0) json += ',';
    json += "{\"file\":" + JsonString(Utf8OfPath(left.File)) + ",\"reason\":" + JsonString(LeftOutScope(left)) +
            ",\"same_as\":" + JsonString(Utf8OfPath(left.Other)) +
            ",\"code\":" + JsonString(codePage.Cp1251ToUtf8(left.Code)) +
            ",\"name\":" + JsonString(codePage.Cp1251ToUtf8(left.Name)) +
            ",\"date\":" + JsonString(codePage.Cp1251ToUtf8(left.Date)) +
            ",\"start\":" + JsonString(codePage.Cp1251ToUtf8(left.Start)) + "}";
  }
  json += "]";
  // Without a joint result the "joint" key is missing altogether, not null, so a reader must test
  // whether it is there. The keys about dropped experts follow in either case.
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
  // These codes go out as they are, already UTF-8, while the experts' codes below come from the
  // reports in Windows-1251 and are converted.
  for (std::size_t k = 0; k < summary.Left.Codes.size(); ++k) json += (k > 0 ? "," : "") + JsonString(summary.Left.Codes[k]);
  json += "],\"dropped\":[";
  for (std::size_t k = 0; k < summary.Dropped.size(); ++k) {
    const DroppedExpert& dropped = summary.Dropped[k];
    // The separator is made a std::string first, because two character pointers cannot be added
    // with a plus.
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
  // The number in front makes the name unique even when two experts share a code or their codes
  // are cut to the same text. It also stays whole, as the cut falls at the end. Number 12 with the
  // code A/B gives "12 A_B".
  std::string name = std::to_string(number) + " ";
  for (const char c : code) name += std::string_view("[]:*?/\\'").find(c) == std::string_view::npos ? c : '_';
  std::string cut;
  std::size_t columns = 0;
  for (std::size_t k = 0; k < name.size(); ++k) {
    // Counts the first byte of each character and stops at the 32nd, so a letter of two bytes is
    // never cut in half. Continuation bytes fail the first test and are copied along with their
    // letter.
    if ((static_cast<unsigned char>(name[k]) & 0xC0) != 0x80 && ++columns > 31) break;
    cut += name[k];
  }
  return cut;
}

// The workbook's formats, made once for each workbook.
struct Formats {
  // The formats belong to the workbook, which frees them when it is closed; none of these pointers
  // may be used after that.
  lxw_format* Bold;
  lxw_format* Date;         // the workstation's date, as a date
  lxw_format* Tenth;        // seconds per pair, expected triads
  lxw_format* Hundredth;    // chi-square, degrees of freedom
  lxw_format* Thousandth;   // scale, its error, consistency, agreement
  lxw_format* Probability;  // p from 0.0001 up
  lxw_format* Small;        // p below 0.0001
  lxw_format* Wrapped;      // a sentence in its column's width

  explicit Formats(lxw_workbook* book) {
    // Adds a new format to the book at each call, which is why the formats are made here once and
    // shared by the sheets, not made cell by cell.
    auto numbers = [book](const char* format) {
      lxw_format* made = workbook_add_format(book);
      format_set_num_format(made, format);
      return made;
    };
    Bold = workbook_add_format(book);
    format_set_bold(Bold);
    Date = numbers("dd.mm.yyyy");
    Tenth = numbers("0.0");
    Hundredth = numbers("0.00");
    Thousandth = numbers("0.000");
    Probability = numbers("0.0000");
    Small = numbers("0.00E+00");
    Wrapped = workbook_add_format(book);
    format_set_text_wrap(Wrapped);
    format_set_align(Wrapped, LXW_ALIGN_VERTICAL_TOP);
  }
};

// A sheet written cell by cell; each column is made as wide as its widest text, up to a limit. The
// cells are kept until Flush and written then in row order,
// as the library's constant-memory mode needs, whatever order they were set in.
class Sheet {
 public:
  // Keeps the formats by reference, so they must outlive the sheet. The cells waiting to be
  // written hold a pointer to this object, so it must not be moved or copied while there are any.
  Sheet(lxw_worksheet* sheet, const Formats& formats) : sheet_(sheet), formats_(formats) {}

  void Heading(lxw_row_t row, lxw_col_t col, std::string_view text) { Write(row, col, text, formats_.Bold); }
  void Text(lxw_row_t row, lxw_col_t col, std::string_view text) { Write(row, col, text, nullptr); }
  // A sentence, which runs on over the empty cells to its right rather than widen its column.
  void Sentence(lxw_row_t row, lxw_col_t col, std::string_view text) {
    // The text is copied into the stored call, since the write happens in Flush, when the caller's
    // view may be long gone.
    Set(row, col, [this, row, col, text = std::string(text)] {
      return worksheet_write_string(sheet_, row, col, text.c_str(), nullptr);
    });
  }
  // A sentence wrapped in its column, its row as high as its lines.
  void Paragraph(lxw_row_t row, lxw_col_t col, std::string_view text) {
    // The count of characters passed along lets Flush work out the row's height. The column is not
    // widened, so its width comes from its other cells.
    Set(row, col, [this, row, col, text = std::string(text)] {
      return worksheet_write_string(sheet_, row, col, text.c_str(), formats_.Wrapped);
    }, Columns(text));
  }
  void Number(lxw_row_t row, lxw_col_t col, double value, lxw_format* format = nullptr) {
    // A worksheet cell cannot hold an infinity or a NaN as a number; the cell stays empty.
    if (!std::isfinite(value)) return;
    Set(row, col, [this, row, col, value, format] { return worksheet_write_number(sheet_, row, col, value, format); });
    // As wide as the number is shown: with its format's decimals, or as the shortest text.
    const int decimals = format == formats_.Tenth         ? 1
                         : format == formats_.Hundredth   ? 2
                         : format == formats_.Thousandth  ? 3
                         : format == formats_.Probability ? 4
                         : format == formats_.Small       ? 6
                                                          : -1;
    // Digits before the point, then two places for the point and a sign, then the decimals. 12.345
    // in thousandths gives 2 + 2 + 3 = 7, and the column becomes at least 9 wide with the margin.
    const std::size_t shown = decimals < 0 ? NumberText(value).size() : Fixed(std::fabs(value), 0).size() + 2 + decimals;
    Widen(col, std::min<std::size_t>(14, shown + 2));
  }
  void Optional(lxw_row_t row, lxw_col_t col, const std::optional<double>& value, lxw_format* format = nullptr) {
    if (value) Number(row, col, *value, format);
  }
  // p with four decimals, or in scientific form below 0.0001, where four decimals would show zero.
  void Probability(lxw_row_t row, lxw_col_t col, double p) {
    // A p of exactly zero keeps the four-decimal format.
    Number(row, col, p, p > 0 && p < 0.0001 ? formats_.Small : formats_.Probability);
  }
  void Flag(lxw_row_t row, lxw_col_t col, bool value) { Text(row, col, value ? texts::Yes : texts::No); }
  // The date as a date where its form was read; as written otherwise.
  void Date(lxw_row_t row, lxw_col_t col, const std::optional<analysis::CalendarDate>& date, std::string_view written) {
    if (!date) return Text(row, col, written);
    // The library takes the date by a pointer to non-const, hence the mutable lambda with its own
    // copy. The time is midnight, so the cell holds a whole day.
    Set(row, col, [this, row, col, value = lxw_datetime{date->Year, date->Month, date->Day, 0, 0, 0}]() mutable {
      return worksheet_write_datetime(sheet_, row, col, &value, formats_.Date);
    });
    // Ten characters of dd.mm.yyyy and one to spare.
    Widen(col, 11);
  }
  // Rows above `row` stay in sight as the sheet scrolls, and are printed on every page, the sheet's
  // columns across one page.
  void FreezeAbove(lxw_row_t row) {
    worksheet_freeze_panes(sheet_, row, 0);
    // The row numbers are unsigned, so `row` must be at least 1; the callers pass 1, for the
    // single row of headings.
    Check(worksheet_repeat_rows(sheet_, 0, row - 1));
    worksheet_set_landscape(sheet_);
    // One page across and, by the zero, as many down as the rows need.
    worksheet_fit_to_pages(sheet_, 1, 0);
  }
  // The cells set so far written, in row order; a row of wrapped text is made as high as its
  // lines in the width its column has by then.
  void Flush() {
    // Callers fill the table of persons first and the figures beside it afterwards, so the cells
    // arrive column block by column block. The stable sort puts them in row order and leaves two
    // writes to the same cell in the order they were made.
    std::stable_sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) {
      return std::pair(a.Row, a.Col) < std::pair(b.Row, b.Col);
    });
    for (std::size_t k = 0; k < cells_.size(); ++k) {
      // At the first cell of a row the whole row is looked through for its tallest text, so that
      // the height is set before any of its cells is written.
      if (k == 0 || cells_[k].Row != cells_[k - 1].Row) {
        std::size_t lines = 1;
        for (std::size_t j = k; j < cells_.size() && cells_[j].Row == cells_[k].Row; ++j) {
          // Two characters of the width are left as a margin; a column with no width of its own is
          // taken as eight characters wide, near Excel's default.
          const std::size_t width = cells_[j].Col < widths_.size() && widths_[cells_[j].Col] > 2
                                        ? widths_[cells_[j].Col] - 2 : 8;
          // Division rounded up. A text of 60 characters in a column 30 wide has 28 to a line: (60
          // + 27) / 28 = 3 lines. A cell that is not wrapped counts 0 characters, gives 0 lines
          // and leaves the height alone.
          lines = std::max(lines, (cells_[j].Wrapped + width - 1) / width);
        }
        // Fifteen points is Excel's usual height of one line, so three lines take 45. Rows of one
        // line keep the default.
        if (lines > 1) Check(worksheet_set_row(sheet_, cells_[k].Row, 15.0 * static_cast<double>(lines), nullptr));
      }
      Check(cells_[k].Write());
    }
    // The widths are kept when the cells go, as they must cover all the rows of the sheet. A
    // caller that flushes more than once in constant-memory mode has to go on with rows further
    // down, since earlier rows have left memory.
    cells_.clear();
  }
  // The cells written and the columns' widths set; the first error met in writing the sheet.
  lxw_error Finish() {
    Flush();
    // Done at the end because the widest text is not known before. Columns with no width noted
    // keep the default.
    for (lxw_col_t c = 0; c < widths_.size(); ++c) {
      if (widths_[c] > 0) Check(worksheet_set_column(sheet_, c, c, static_cast<double>(widths_[c]), nullptr));
    }
    return error_;
  }

 private:
  static constexpr std::size_t MaxWidth = 70;
  struct Cell {
    lxw_row_t Row;
    lxw_col_t Col;
    std::function<lxw_error()> Write;
    std::size_t Wrapped;  // the characters of a wrapped text, else 0
  };
  void Set(lxw_row_t row, lxw_col_t col, std::function<lxw_error()> write, std::size_t wrapped = 0) {
    cells_.push_back({row, col, std::move(write), wrapped});
  }
  void Write(lxw_row_t row, lxw_col_t col, std::string_view text, lxw_format* format) {
    Set(row, col, [this, row, col, text = std::string(text), format] {
      return worksheet_write_string(sheet_, row, col, text.c_str(), format);
    });
    // A bold heading takes about a tenth more room.
    const std::size_t columns = Columns(text);
    // The limit stops one long name from pushing the other columns off the screen. A heading of 20
    // characters asks for 20 + 2 + 1 + 2 = 25, a plain text of the same length for 22.
    Widen(col, std::min(MaxWidth, columns + (format != nullptr ? columns / 10 + 1 : 0) + 2));
  }
  void Widen(lxw_col_t col, std::size_t width) {
    if (col >= widths_.size()) widths_.resize(col + 1, 0);
    widths_[col] = std::max(widths_[col], width);
  }
  void Check(lxw_error error) {
    // Later errors are often the consequence of the first, which is therefore the one kept; a
    // later success does not clear it.
    if (error_ == LXW_NO_ERROR) error_ = error;
  }
  lxw_worksheet* sheet_;
  const Formats& formats_;
  std::vector<Cell> cells_;
  std::vector<std::size_t> widths_;
  lxw_error error_ = LXW_NO_ERROR;
};

// The error line for a workbook that could not be written.
std::string WorkbookError(const std::filesystem::path& file) {
  return Utf8OfPath(file) + ": " + std::string(texts::CannotWrite) + ": " + std::string(texts::WorkbookFailed);
}

// A sheet's figures: labels and values in two columns from `col`, under their headings, from row 1.
class FigureColumns {
 public:
  FigureColumns(Sheet& sheet, lxw_col_t col) : sheet_(sheet), col_(col) {
    sheet_.Heading(0, col_, texts::Figure);
    sheet_.Heading(0, col_ + 1, texts::Value);
  }
  // The next row's label; the value goes into the column ValueColumn().
  lxw_row_t Next(std::string_view label) {
    // Moves down before writing, so the returned row is the label's own and the caller puts the
    // value beside it. Each call makes a row: to skip a figure, the caller must skip the call.
    sheet_.Text(++row_, col_, label);
    return row_;
  }
  lxw_col_t ValueColumn() const { return col_ + 1; }
  // A sentence on a row of its own, wrapped in the labels' column.
  void Sentence(std::string_view text) { sheet_.Paragraph(++row_, col_, text); }
  // A heading after an empty row.
  void Heading(std::string_view text) {
    // The last row in use is row_, so a step of two leaves one row empty.
    row_ += 2;
    sheet_.Heading(row_, col_, text);
  }

 private:
  Sheet& sheet_;
  lxw_col_t col_;
  // The last row in use; zero is the row of the headings.
  lxw_row_t row_ = 0;
};

// The expert's own sheet, the `number`th of the workbook: the table of persons in the first
// columns, the expert's figures beside it.
lxw_error AddExpertSheet(lxw_workbook* book, const Formats& formats, std::size_t number, const ExpertResult& expert,
                         const CodePage& codePage) {
  const analysis::ReportFields& f = expert.Fields;
  const ExpertStatistics& s = expert.Statistics;
  lxw_worksheet* added = workbook_add_worksheet(book, SheetName(number, codePage.Cp1251ToUtf8(f.ExpertCode)).c_str());
  // The library returns nothing but a null pointer, so one code stands for whatever went wrong.
  // The code itself is not shown: Finish turns any error into the same message.
  if (added == nullptr) return LXW_ERROR_SHEETNAME_ALREADY_USED;
  Sheet sheet(added, formats);
  const std::string_view headings[] = {texts::Position, texts::Name, texts::Wins, texts::Rank};
  for (lxw_col_t c = 0; c < std::size(headings); ++c) sheet.Heading(0, c, headings[c]);
  const std::vector<std::string> names = texts::Utf8Lines(*f.Names, codePage, false);
  for (std::size_t k = 0; k < names.size(); ++k) {
    // Row 0 holds the headings, so person k stands in row k + 1.
    const auto row = static_cast<lxw_row_t>(1 + k);
    sheet.Number(row, 0, static_cast<double>(k + 1));
    sheet.Text(row, 1, names[k]);
    sheet.Number(row, 2, s.Wins[k]);
    sheet.Number(row, 3, s.Ranks[k]);
  }
  // The table takes columns 0 to 3, column 4 stays empty between the two, and the figures take 5
  // and 6.
  FigureColumns figures(sheet, 5);
  const lxw_col_t value = figures.ValueColumn();
  // The path runs on to the right, so that the column is as wide wherever the files lie.
  sheet.Sentence(figures.Next(texts::File), value, Utf8OfPath(expert.File));
  sheet.Text(figures.Next(texts::Expert), value, codePage.Cp1251ToUtf8(f.ExpertCode));
  sheet.Text(figures.Next(texts::ExpertName), value, codePage.Cp1251ToUtf8(f.ExpertName));
  sheet.Date(figures.Next(texts::Date), value, expert.Moments.Date, codePage.Cp1251ToUtf8(f.Date));
  sheet.Number(figures.Next(texts::Persons), value, f.Persons);
  sheet.Number(figures.Next(texts::Pairs), value, f.Pairs);
  sheet.Optional(figures.Next(texts::SecondsPerPair), value, expert.SecondsPerPair, formats.Tenth);
  sheet.Number(figures.Next(texts::CircularTriads), value, s.CircularTriads);
  sheet.Number(figures.Next(texts::MaxCircularTriads), value, s.MaxCircularTriads);
  sheet.Number(figures.Next(texts::ExpectedCircularTriads), value, s.ExpectedCircularTriads, formats.Tenth);
  sheet.Number(figures.Next(texts::Consistency), value, s.Consistency, formats.Thousandth);
  sheet.Probability(figures.Next(texts::PValue), value, s.PValue);
  sheet.Flag(figures.Next(texts::RandomFlag), value, s.Random);
  if (s.Undecidable) sheet.Probability(figures.Next(Label(texts::UndecidableMark)), value, s.SmallestPValue);
  sheet.Number(figures.Next(Label(texts::LeftShare)), value, expert.Sides.LeftShare, formats.Thousandth);
  // The constant continues a line in ExpertText straight after a closing parenthesis. Its first
  // two bytes serve that joining and are dropped here, then Label cuts it at the colon.
  sheet.Probability(figures.Next(Label(texts::SidesPValue.substr(2))), value, expert.Sides.PValue);
  if (expert.Sides.Bias != analysis::Side::None) {
    sheet.Text(figures.Next(texts::OneSidedColumn), value, SideText(expert.Sides.Bias));
  }
  if (!expert.DroppedBy.empty()) sheet.Text(figures.Next(texts::DroppedByColumn), value, expert.DroppedBy);
  figures.Sentence(ExpertSentence(s));
  sheet.FreezeAbove(1);
  return sheet.Finish();
}

// The joint analysis's sheet, when there is one: the table of persons, the panel's figures beside.
lxw_error AddJointSheet(lxw_workbook* book, const Formats& formats, const Summary& summary, const CodePage& codePage) {
  lxw_worksheet* added = summary.Joint ? workbook_add_worksheet(book, std::string(texts::Joint).c_str()) : nullptr;
  if (added == nullptr) return LXW_NO_ERROR;
  const JointStatistics& s = summary.Joint->Statistics;
  Sheet sheet(added, formats);
  const std::string_view headings[] = {texts::Position,       texts::Name,     texts::Wins,
                                       texts::Rank,           texts::Scale,    texts::ScaleError,
                                       texts::ScaleCorrected, texts::NextDown, texts::NextDownSure};
  for (lxw_col_t c = 0; c < std::size(headings); ++c) sheet.Heading(0, c, headings[c]);
  const std::vector<std::string> names = texts::Utf8Lines(summary.Joint->Names, codePage, false);
  for (std::size_t k = 0; k < names.size(); ++k) {
    const auto row = static_cast<lxw_row_t>(1 + k);
    sheet.Number(row, 0, static_cast<double>(k + 1));
    sheet.Text(row, 1, names[k]);
    sheet.Number(row, 2, s.Wins[k]);
    sheet.Number(row, 3, s.Ranks[k]);
    sheet.Number(row, 4, s.Scale[k], formats.Thousandth);
    sheet.Number(row, 5, s.ScaleError[k], formats.Thousandth);
    sheet.Flag(row, 6, s.ScaleCorrected[k]);
    // With nobody further down both cells stay empty, as in the terminal's table. The stored
    // position counts from zero, the shown one from 1.
    if (s.NextDown[k] >= 0) {
      sheet.Number(row, 7, s.NextDown[k] + 1);
      sheet.Flag(row, 8, s.NextDownSure[k]);
    }
  }
  // The table takes columns 0 to 8, and column 9 stays empty before the figures.
  FigureColumns figures(sheet, 10);
  const lxw_col_t value = figures.ValueColumn();
  sheet.Number(figures.Next(texts::Experts), value, s.Experts);
  sheet.Number(figures.Next(Label(texts::OneSidedExperts)), value, static_cast<double>(summary.OneSided));
  sheet.Number(figures.Next(Label(texts::Dropped)), value, static_cast<double>(summary.Dropped.size()));
  // One line gives the options and whom they left out: the options, a colon, then each code with
  // its option in parentheses, separated by commas. If the options left nobody out, the line holds
  // just the options.
  if (const std::string options = LeavingText(summary.Left); !options.empty()) {
    std::string dropped = options;
    for (const DroppedExpert& expert : summary.Dropped) {
      // The first expert is known by its address, so the loop needs no counter to choose between
      // the colon and the comma.
      dropped += (&expert == &summary.Dropped.front() ? ": " : ", ") + codePage.Cp1251ToUtf8(expert.Code) + " (" +
                 std::string(expert.By) + ")";
    }
    figures.Sentence(dropped);
  }
  sheet.Number(figures.Next(texts::Agreement), value, s.Agreement, formats.Thousandth);
  sheet.Optional(figures.Next(texts::ChiSquare), value, s.ChiSquare, formats.Hundredth);
  sheet.Optional(figures.Next(texts::DegreesOfFreedom), value, s.DegreesOfFreedom, formats.Hundredth);
  // The row is kept because two cells share it: the value and, one column further right, the name
  // of the test that gave it.
  const lxw_row_t p = figures.Next("p");
  sheet.Probability(p, value, s.PValue);
  sheet.Sentence(p, value + 1, AgreementTestText(s.Test));
  figures.Sentence(JointSentence(s));
  figures.Sentence(texts::ScaleReading);
  sheet.FreezeAbove(1);
  return sheet.Finish();
}

// What the whole workbook says, written into its first sheet once every expert is read: the joint
// ranking (the persons from the highest scale down), the panel's figures and verdict, and the files
// that were read but left out of the joint analysis, each with why.
lxw_error WriteSummarySheet(lxw_worksheet* added, const Formats& formats, const Summary& summary,
                            std::size_t experts, std::size_t random, const CodePage& codePage) {
  Sheet sheet(added, formats);
  const std::string_view headings[] = {texts::Rank, texts::Name, texts::Scale, texts::ScaleError, texts::Wins};
  for (lxw_col_t c = 0; c < std::size(headings); ++c) sheet.Heading(0, c, headings[c]);
  if (summary.Joint) {
    const JointStatistics& s = summary.Joint->Statistics;
    const std::vector<std::string> names = texts::Utf8Lines(summary.Joint->Names, codePage, false);
    // Order holds roster indexes from the highest scale down, and the other lists are indexed by
    // person. With Order {2, 0, 1} the first row shows names[2] with its scale and wins, so `k`
    // gives the row and must not be used to look a person up.
    for (std::size_t k = 0; k < s.Order.size(); ++k) {
      const auto row = static_cast<lxw_row_t>(1 + k);
      const auto person = static_cast<std::size_t>(s.Order[k]);
      // The rank itself and not the row number, since persons who tie share a rank.
      sheet.Number(row, 0, s.Ranks[person]);
      sheet.Text(row, 1, names[person]);
      sheet.Number(row, 2, s.Scale[person], formats.Thousandth);
      sheet.Number(row, 3, s.ScaleError[person], formats.Thousandth);
      sheet.Number(row, 4, s.Wins[person]);
    }
  }
  FigureColumns figures(sheet, 6);
  const lxw_col_t value = figures.ValueColumn();
  // "Прочитано файлов" without the colon the terminal's line puts after it.
  sheet.Number(figures.Next(texts::Summary.substr(0, texts::Summary.find(':'))), value,
               static_cast<double>(summary.Read));
  // These two counts come from the workbook, which keeps them as experts are added, and not from
  // the summary.
  sheet.Number(figures.Next(texts::ExpertsRead), value, static_cast<double>(experts));
  sheet.Number(figures.Next(texts::ExpertsRandom), value, static_cast<double>(random));
  if (summary.Joint) {
    const JointStatistics& s = summary.Joint->Statistics;
    sheet.Number(figures.Next(texts::JointExperts), value, s.Experts);
    if (!summary.Dropped.empty()) {
      sheet.Number(figures.Next(Label(texts::Dropped)), value, static_cast<double>(summary.Dropped.size()));
    }
    sheet.Number(figures.Next(texts::Agreement), value, s.Agreement, formats.Thousandth);
    sheet.Probability(figures.Next("p"), value, s.PValue);
    figures.Sentence(JointSentence(s));
  } else if (summary.Read > 1) {
    figures.Sentence(texts::NoJointForOne);
  }
  if (!summary.Notes.empty()) {
    figures.Heading(texts::LeftOutOfJoint);
    for (const std::string& note : summary.Notes) figures.Sentence(note);
  }
  sheet.FreezeAbove(1);
  return sheet.Finish();
}

}  // namespace

// A workbook of too many experts for a sheet each: written row by row through files of the
// library's own (its constant-memory mode), so that it does not grow in memory with the experts.
// Its first sheet, the summary, is written last: a sheet with nothing in it yet may still be.
struct SummaryWorkbook::Book {
  lxw_workbook* Workbook = nullptr;
  // Optional because the formats can be made only once the workbook exists.
  std::optional<Formats> Styles;
  lxw_worksheet* First = nullptr;
  lxw_worksheet* Table = nullptr;
  // Refers to Styles and is referred to by its own waiting cells. Both stay put because Book lives
  // on the heap and is not moved.
  std::optional<Sheet> Rows;
  lxw_error Error = LXW_NO_ERROR;
  lxw_row_t Row = 0;  // the table's last row written

  void Keep(lxw_error error) {
    if (Error == LXW_NO_ERROR) Error = error;
  }

  // The expert's row of the table: the expert's figures, the persons' in the CSV and JSON.
  void Add(std::size_t number, const ExpertResult& expert, const CodePage& codePage) {
    const analysis::ReportFields& f = expert.Fields;
    const ExpertStatistics& s = expert.Statistics;
    Sheet& sheet = *Rows;
    // Row 0 holds the headings. The column numbers below must match the order of the headings in
    // SummaryWorkbook::Add, from 0 for the position to 19 for the verdict.
    const lxw_row_t row = ++Row;
    sheet.Number(row, 0, static_cast<double>(number));
    sheet.Text(row, 1, Utf8OfPath(expert.File));
    sheet.Text(row, 2, codePage.Cp1251ToUtf8(f.ExpertCode));
    sheet.Text(row, 3, codePage.Cp1251ToUtf8(f.ExpertName));
    sheet.Date(row, 4, expert.Moments.Date, codePage.Cp1251ToUtf8(f.Date));
    sheet.Number(row, 5, f.Persons);
    sheet.Number(row, 6, f.Pairs);
    sheet.Optional(row, 7, expert.SecondsPerPair, Styles->Tenth);
    sheet.Number(row, 8, s.CircularTriads);
    sheet.Number(row, 9, s.MaxCircularTriads);
    sheet.Number(row, 10, s.ExpectedCircularTriads, Styles->Tenth);
    sheet.Number(row, 11, s.Consistency, Styles->Thousandth);
    sheet.Probability(row, 12, s.PValue);
    sheet.Flag(row, 13, s.Random);
    sheet.Flag(row, 14, s.Undecidable);
    sheet.Number(row, 15, expert.Sides.LeftShare, Styles->Thousandth);
    sheet.Probability(row, 16, expert.Sides.PValue);
    if (expert.Sides.Bias != analysis::Side::None) sheet.Text(row, 17, SideText(expert.Sides.Bias));
    if (!expert.DroppedBy.empty()) sheet.Text(row, 18, expert.DroppedBy);
    sheet.Sentence(row, 19, ExpertSentence(s));
    // Hands the row over at once, so that no more than one expert's cells wait in memory. Rows go
    // strictly downward, as constant-memory mode demands.
    sheet.Flush();
  }
};

SummaryWorkbook::SummaryWorkbook(std::filesystem::path file, const CodePage& codePage)
    : file_(std::move(file)), codePage_(codePage) {}

SummaryWorkbook::~SummaryWorkbook() {
  // A workbook left unfinished (a failed summary) is still closed, so that its temporary files go.
  if (book_ && book_->Workbook != nullptr) workbook_close(book_->Workbook);
}

// Works in two phases. Up to WorkbookSheetsUpTo experts are kept whole, as each may get a sheet.
// The first one beyond that starts the large workbook: those kept are written into its table, then
// this one, and from then on each expert goes straight to a row.
void SummaryWorkbook::Add(const ExpertResult& expert) {
  ++experts_;
  if (expert.Statistics.Random) ++random_;
  if (experts_ <= WorkbookSheetsUpTo) {
    first_.push_back(expert);
    return;
  }
  if (!book_) {
    book_ = std::make_unique<Book>();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    book_->Workbook = workbook_new_opt(Utf8OfPath(file_).c_str(), &options);
    // The empty Book stays in place, so later calls neither retry nor write, and Finish reports
    // the failure.
    if (book_->Workbook == nullptr) return;
    book_->Styles.emplace(book_->Workbook);
    // Sheets stand in the order they are added, so the summary's is made first although it is
    // filled last. The texts are copied into strings because the library needs a terminating zero,
    // which a view does not promise.
    book_->First = workbook_add_worksheet(book_->Workbook, std::string(texts::SummarySheet).c_str());
    book_->Table = workbook_add_worksheet(book_->Workbook, std::string(texts::ExpertsSheet).c_str());
    Sheet& headings = book_->Rows.emplace(book_->Table, *book_->Styles);
    const std::string_view columns[] = {texts::Position,       texts::File,
                                        texts::Expert,         texts::ExpertName,
                                        texts::Date,           texts::Persons,
                                        texts::Pairs,          texts::SecondsPerPair,
                                        texts::CircularTriads, texts::MaxCircularTriads,
                                        texts::ExpectedCircularTriads, texts::Consistency,
                                        texts::PValue,         texts::RandomFlag,
                                        texts::UndecidableMark.substr(0, texts::UndecidableMark.find(' ')),
                                        Label(texts::LeftShare),
                                        "p", texts::OneSidedColumn, texts::DroppedByColumn, texts::Verdict};
    for (lxw_col_t c = 0; c < std::size(columns); ++c) headings.Heading(0, c, columns[c]);
    headings.FreezeAbove(1);
    // Numbered from 1 in the order they came; the expert that caused the change then follows under
    // the number experts_, without a gap.
    for (std::size_t k = 0; k < first_.size(); ++k) book_->Add(k + 1, first_[k], codePage_);
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity for
    // the rest of the run.
    std::vector<ExpertResult>().swap(first_);
  }
  if (book_->Workbook != nullptr) book_->Add(experts_, expert, codePage_);
}

// Returns an empty string on success, else one line for the user. No book_ means that few enough
// experts came, or none, and the whole workbook is made here in ordinary mode.
std::string SummaryWorkbook::Finish(const Summary& summary) {
  if (!book_) {
    // A sheet for each expert, after the summary's.
    lxw_workbook* workbook = workbook_new(Utf8OfPath(file_).c_str());
    if (workbook == nullptr) return Utf8OfPath(file_) + ": " + std::string(texts::CannotWrite);
    const Formats formats(workbook);
    lxw_error error = LXW_NO_ERROR;
    // An error does not stop the work: the first is noted and the steps go on, so that
    // workbook_close is reached and frees the workbook.
    auto keep = [&error](lxw_error e) {
      if (error == LXW_NO_ERROR) error = e;
    };
    lxw_worksheet* first = workbook_add_worksheet(workbook, std::string(texts::SummarySheet).c_str());
    keep(first == nullptr ? LXW_ERROR_MEMORY_MALLOC_FAILED
                          : WriteSummarySheet(first, formats, summary, experts_, random_, codePage_));
    for (std::size_t k = 0; k < first_.size(); ++k) keep(AddExpertSheet(workbook, formats, k + 1, first_[k], codePage_));
    keep(AddJointSheet(workbook, formats, summary, codePage_));
    // The library writes the file at this point, so a full disk or a locked file shows up here and
    // not in the calls before.
    keep(workbook_close(workbook));
    return error == LXW_NO_ERROR ? std::string() : WorkbookError(file_);
  }
  if (book_->Workbook == nullptr) return Utf8OfPath(file_) + ": " + std::string(texts::CannotWrite);
  // Writes out the headings if they are still waiting and sets the table's column widths, now that
  // every row has been seen.
  book_->Keep(book_->Rows->Finish());
  book_->Keep(book_->First == nullptr
                  ? LXW_ERROR_MEMORY_MALLOC_FAILED
                  : WriteSummarySheet(book_->First, *book_->Styles, summary, experts_, random_, codePage_));
  book_->Keep(AddJointSheet(book_->Workbook, *book_->Styles, summary, codePage_));
  // The pointer is cleared as the workbook is closed, because closing frees it; the destructor
  // then finds null and does not close it a second time.
  book_->Keep(workbook_close(std::exchange(book_->Workbook, nullptr)));
  return book_->Error == LXW_NO_ERROR ? std::string() : WorkbookError(file_);
}
#else
bool WritesWorkbooks() { return false; }

// Still defined, since the unique_ptr to it needs a complete type where it is destroyed.
struct SummaryWorkbook::Book {};

SummaryWorkbook::SummaryWorkbook(std::filesystem::path file, const CodePage& codePage)
    : file_(std::move(file)), codePage_(codePage) {}
SummaryWorkbook::~SummaryWorkbook() = default;
void SummaryWorkbook::Add(const ExpertResult&) {}
// Asking for a workbook in a build without the library ends in an error line, not in a file
// silently missing.
std::string SummaryWorkbook::Finish(const Summary&) { return Utf8OfPath(file_) + ": " + std::string(texts::NoWorkbooks); }
#endif

void SummaryOutputs::Stream::Open(const std::filesystem::path& file, std::string_view start) {
  Path = file;
  // A stream tells that it failed but not why; the reason is usually in errno. Clearing it first
  // keeps an old value from being taken for this failure, and EIO stands in when nothing was set.
  errno = 0;
  // Binary, so that line ends are written as given: in text mode Windows would turn the CSV's
  // "\r\n" into "\r\r\n".
  File.open(file, std::ios::binary | std::ios::trunc);
  if (!File) Error = std::error_code(errno ? errno : EIO, std::generic_category());
  Write(start);
}

void SummaryOutputs::Stream::Write(std::string_view text) {
  // After the first failure nothing more is written, and that failure's reason is kept for Close
  // to report.
  if (Error) return;
  errno = 0;
  File.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!File) Error = std::error_code(errno ? errno : EIO, std::generic_category());
}

std::optional<std::string> SummaryOutputs::Stream::Close(const CodePage& codePage) {
  if (!Error) {
    errno = 0;
    // The stream buffers what it is given, so the last of it reaches the disk here. The result has
    // to be checked again: a full disk may come to light only now.
    File.close();
    if (!File) Error = std::error_code(errno ? errno : EIO, std::generic_category());
  }
  // No value means the file was written in full; otherwise the line names the file and the first
  // reason.
  if (!Error) return std::nullopt;
  return Utf8OfPath(Path) + ": " + std::string(texts::CannotWrite) + ": " + codePage.Cp1251ToUtf8(SystemReason(Error));
}

SummaryOutputs::SummaryOutputs(std::ostream& text, const CodePage& codePage) : text_(text), codePage_(codePage) {}

SummaryOutputs::~SummaryOutputs() = default;

void SummaryOutputs::WriteCsv(const std::filesystem::path& file) { csv_.emplace().Open(file, CsvHeader()); }

void SummaryOutputs::WriteSpreadsheetCsv(const std::filesystem::path& file) {
  spreadsheetCsv_.emplace().Open(file, CsvHeader(SpreadsheetCsv));
}

// Leaves the array open for Take to fill and JsonEnd to close.
void SummaryOutputs::WriteJson(const std::filesystem::path& file) { json_.emplace().Open(file, "{\"experts\":["); }

void SummaryOutputs::WriteWorkbook(const std::filesystem::path& file) {
  // Creates no file yet; that happens in Finish, or in Add once there are too many experts for
  // sheets.
  workbook_ = std::make_unique<SummaryWorkbook>(file, codePage_);
}

void SummaryOutputs::KeepFirstExpert() { keepFirst_ = true; }

std::shared_ptr<const RosterTexts> SummaryOutputs::TextsOfRoster(const analysis::SharedNames& names) const {
  // Make is const and may run for several experts at once, and they all share this list. The lock
  // is held through the conversion as well, so that two experts with the same new roster do not
  // both convert it.
  const std::lock_guard lock(rostersInUse_);
  for (const auto& [roster, converted] : rosters_) {
    if (roster == names) return converted;
  }
  // The caller gets its own share of the texts, which stay valid after the lock is released even
  // if the list grows and moves its entries.
  return rosters_.emplace_back(names, std::make_shared<const RosterTexts>(TextsOf(*names, codePage_))).second;
}

// The parts have fixed places that Take relies on: 0 is the terminal's text, 1 the CSV, 2 the
// JSON, 3 the spreadsheet CSV. An output that was not asked for leaves an empty string in its
// place, so the others do not shift.
std::vector<std::string> SummaryOutputs::Make(const ExpertResult& expert) const {
  const std::shared_ptr<const RosterTexts> roster = TextsOfRoster(expert.Fields.Names);
  return {ExpertText(expert, *roster, codePage_), csv_ ? ExpertCsv(expert, *roster, codePage_) : std::string(),
          json_ ? ExpertJson(expert, *roster, codePage_) : std::string(),
          spreadsheetCsv_ ? ExpertCsv(expert, *roster, codePage_, SpreadsheetCsv) : std::string()};
}

void SummaryOutputs::Take(std::size_t, const ExpertResult* expert, std::vector<std::string>& parts) {
  // A null expert has nothing to show and does not count, so the commas in the JSON stay right.
  if (expert == nullptr) return;
  text_ << parts[0];
  if (csv_) csv_->Write(parts[1]);
  if (spreadsheetCsv_) spreadsheetCsv_->Write(parts[3]);
  if (json_) {
    // The comma goes before each expert but the first, so none is left hanging before the closing
    // bracket.
    if (experts_ > 0) json_->Write(",");
    json_->Write(parts[2]);
  }
  if (workbook_) workbook_->Add(*expert);
  // A copy, because the expert passed in belongs to the caller.
  if (keepFirst_ && !first_) first_ = *expert;
  ++experts_;
}

// Call once, after the last Take. Each output is completed and closed on its own, so one that
// fails does not keep the others from being finished; an empty list means that all were written.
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

// Null unless KeepFirstExpert was called before an expert was taken. The pointer is good for as
// long as this object lives.
const ExpertResult* SummaryOutputs::FirstExpert() const { return first_ ? &*first_ : nullptr; }

}  // namespace zorq::results
