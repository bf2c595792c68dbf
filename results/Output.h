#pragma once
// The summary written out: as text for the terminal, as CSV and JSON for programs, as a
// workbook for spreadsheets. All text UTF-8; numbers with a decimal point. Each output takes
// the experts one after the other as they are read, and the joint analysis after them.

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "CodePage.h"
#include "Summary.h"

namespace zorq::results {

// A roster's names as the outputs show them: UTF-8, and printable UTF-8 for the terminal.
struct RosterTexts {
  std::vector<std::string> Utf8, Printable;
};
RosterTexts TextsOf(const std::vector<std::string>& names, const CodePage& codePage);

// One expert's table, figures and the sentence that reads them.
std::string ExpertText(const ExpertResult& expert, const RosterTexts& roster, const CodePage& codePage);

// What follows the experts' texts: the joint analysis, or for several experts without one, why.
void WriteJointText(const Summary& summary, std::ostream& out, const CodePage& codePage);

// How a CSV is written: for programs RFC 4180 (",", a decimal point); for a spreadsheet of a
// Russian locale, which opens it right by a double click, a byte-order mark, ";" between the
// fields, a decimal comma, and no text that it would take for a formula.
struct CsvDialect {
  char Separator = ',';
  char DecimalMark = '.';
  bool Spreadsheet = false;
};
inline constexpr CsvDialect ProgramsCsv{',', '.', false};
inline constexpr CsvDialect SpreadsheetCsv{';', ',', true};

// CSV: a header row and one row per person of every expert, then of the joint analysis, with
// the figures of the expert (or of the joint analysis) on each row. Fields with the separator,
// a quote or a line end are quoted, quotes doubled; lines end with CR LF.
std::string CsvHeader(const CsvDialect& dialect = ProgramsCsv);  // the mark, when there is one, first
std::string ExpertCsv(const ExpertResult& expert, const RosterTexts& roster, const CodePage& codePage,
                      const CsvDialect& dialect = ProgramsCsv);
std::string JointCsv(const Summary& summary, const CodePage& codePage, const CsvDialect& dialect = ProgramsCsv);

// JSON: {"experts":[...],"left_out":[...],"joint":{...},"drop_random":..,"drop":[...],"dropped":[...]}:
// an expert is one object of the list; "left_out" lists the copies and conflicts; "joint" only when
// there is a joint analysis, then the options that left experts out and those they left out.
std::string ExpertJson(const ExpertResult& expert, const RosterTexts& roster, const CodePage& codePage);
// What follows the last expert: the end of the list, the joint analysis and the end.
std::string JsonEnd(const Summary& summary, const CodePage& codePage);

// Whether this build writes workbooks (it needs libxlsxwriter).
bool WritesWorkbooks();

// Up to this many experts, a workbook has a sheet for each; beyond, one table of all of them,
// a row each.
inline constexpr std::size_t WorkbookSheetsUpTo = 50;

// A workbook: first a summary sheet (the joint ranking, the panel's figures and verdict, the files
// left out of the joint analysis), then a sheet per expert (or a table of all experts) and one for
// the joint analysis, the experts added in their order. Columns as wide as their texts, numbers in
// formats of their own, the date as a date, flags as "да"/"нет", the header row frozen.
class SummaryWorkbook {
 public:
  SummaryWorkbook(std::filesystem::path file, const CodePage& codePage);
  ~SummaryWorkbook();
  SummaryWorkbook(const SummaryWorkbook&) = delete;
  SummaryWorkbook& operator=(const SummaryWorkbook&) = delete;

  void Add(const ExpertResult& expert);
  // The joint sheet, and the file closed; empty on success, else why it could not be written
  // (UTF-8).
  std::string Finish(const Summary& summary);

 private:
  struct Book;
  std::filesystem::path file_;
  const CodePage& codePage_;
  std::vector<ExpertResult> first_;  // until there are more than WorkbookSheetsUpTo
  std::unique_ptr<Book> book_;       // once the experts are too many for a sheet each
  std::size_t experts_ = 0;
  std::size_t random_ = 0;  // experts marked as random
};

// The outputs of `summary`: the experts' texts to a stream and, as asked, the CSV, JSON and
// workbook files and the first expert (for a chart), each expert into each as it comes.
class SummaryOutputs final : public ExpertOutputs {
 public:
  SummaryOutputs(std::ostream& text, const CodePage& codePage);
  ~SummaryOutputs() override;

  // The files, opened now; a file that cannot be opened is named by Finish.
  void WriteCsv(const std::filesystem::path& file);
  void WriteSpreadsheetCsv(const std::filesystem::path& file);
  void WriteJson(const std::filesystem::path& file);
  void WriteWorkbook(const std::filesystem::path& file);
  void KeepFirstExpert();

  std::vector<std::string> Make(const ExpertResult& expert) const override;
  void Take(std::size_t file, const ExpertResult* expert, std::vector<std::string>& parts) override;

  // The joint parts written and the files closed: an error line (UTF-8) for each file that could
  // not be written, in the order CSV, spreadsheet CSV, JSON, workbook.
  std::vector<std::string> Finish(const Summary& summary);
  // The first expert read, when kept.
  const ExpertResult* FirstExpert() const;

 private:
  // A file written as the experts come.
  struct Stream {
    std::filesystem::path Path;
    std::ofstream File;
    std::error_code Error;  // the first failure
    // Opens the file anew and writes `start` into it.
    void Open(const std::filesystem::path& file, std::string_view start);
    void Write(std::string_view text);
    // Closes the file: the error line when it could not be written.
    std::optional<std::string> Close(const CodePage& codePage);
  };
  // The names of the expert's roster converted, once for each roster: the experts over one roster
  // share its one copy of the names.
  std::shared_ptr<const RosterTexts> TextsOfRoster(const analysis::SharedNames& names) const;

  std::ostream& text_;
  const CodePage& codePage_;
  mutable std::mutex rostersInUse_;
  mutable std::vector<std::pair<analysis::SharedNames, std::shared_ptr<const RosterTexts>>> rosters_;
  std::optional<Stream> csv_, spreadsheetCsv_, json_;
  std::unique_ptr<SummaryWorkbook> workbook_;
  bool keepFirst_ = false;
  std::optional<ExpertResult> first_;
  std::size_t experts_ = 0;
};

// Fixed decimals, as the texts show figures; a value that rounds to zero is written without a sign.
std::string Fixed(double value, int decimals);
// A probability: three significant digits, never written as zero ("< 1e-300" below that).
std::string Probability(double p);
// "= p", or "< 1e-300" for a probability below the floor, after a "p ".
std::string ProbabilityIs(double p);

// The side an expert nearly always chose, in words ("" for neither).
std::string_view SideText(analysis::Side side);
// A label of the text output without the ": " after it.
std::string_view Label(std::string_view text);
// The mark of an expert over too few persons for the random test: the smallest p possible there.
std::string UndecidableText(const analysis::ExpertStatistics& s);

// The sentences that read an expert's figures and the panel's agreement.
std::string ExpertSentence(const analysis::ExpertStatistics& s);
std::string JointSentence(const analysis::JointStatistics& s);
// The name of the test that gave the agreement's p, as the texts show it.
std::string_view AgreementTestText(analysis::AgreementTest test);

// A number as the shortest text that reads back to the same value ("null" when not finite).
std::string NumberText(double value);

// A CSV field, quoted when it must be.
std::string CsvField(std::string_view text, const CsvDialect& dialect = ProgramsCsv);

}  // namespace zorq::results
