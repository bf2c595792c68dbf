#pragma once
// The summary written out: as text for the terminal, as CSV and JSON for programs, as a
// workbook for spreadsheets. All text UTF-8; numbers with a decimal point.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "CodePage.h"
#include "Summary.h"

namespace zorq::results {

// One expert's table, figures and the sentence that reads them.
std::string ExpertText(const ExpertResult& expert, const CodePage& codePage);

// What follows the experts' texts: the joint analysis, or for several experts without one, why.
void WriteJointText(const Summary& summary, std::ostream& out, const CodePage& codePage);

// The experts' texts written in file order as the reading threads make them: a text goes out
// once every file before it is done, so that the writing overlaps with the reading and no text
// waits in memory longer than it must. One thread writes at a time; the others leave their
// texts to it and go on, never waiting for it (a lock that each file's thread took in turn put
// threads to sleep that should have been reading).
class OrderedTexts {
 public:
  OrderedTexts(std::size_t files, std::ostream& out);
  // File `file` is read; `text` is its expert's text (none when it failed). Any thread, once for
  // each file.
  void Done(std::size_t file, std::optional<std::string> text);

 private:
  std::vector<std::optional<std::string>> texts_;
  std::unique_ptr<std::atomic<bool>[]> done_;  // each text's, set once it is in texts_
  std::atomic<bool> writing_{false};           // a thread is the writer
  std::size_t next_ = 0;                       // the first file not yet written; the writer's
  std::ostream& out_;
};

// CSV: a header row and one row per person of every expert, then of the joint analysis, with
// the figures of the expert (or of the joint analysis) on each row. RFC 4180: fields with a
// comma, quote or line end are quoted, quotes doubled; lines end with CR LF.
std::string SummaryCsv(const Summary& summary, const CodePage& codePage);

// JSON: {"experts":[...],"joint":{...}}, "joint" only when there is a joint analysis.
std::string SummaryJson(const Summary& summary, const CodePage& codePage);

// Whether this build writes workbooks (it needs libxlsxwriter).
bool WritesWorkbooks();

// A workbook with a sheet per expert and one for the joint analysis; empty on success, else why
// it could not be written (UTF-8).
std::string WriteSummaryWorkbook(const Summary& summary, const std::filesystem::path& file,
                                 const CodePage& codePage);

// A number as the shortest text that reads back to the same value ("null" when not finite).
std::string NumberText(double value);

// A CSV field, quoted when it must be.
std::string CsvField(std::string_view text);

}  // namespace zorq::results
