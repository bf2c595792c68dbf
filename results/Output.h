#pragma once
// The summary written out: as text for the terminal, as CSV and JSON for programs, as a
// workbook for spreadsheets. All text UTF-8; numbers with a decimal point.

#include <filesystem>
#include <ostream>
#include <string>

#include "CodePage.h"
#include "Summary.h"

namespace zorq::results {

// One expert's table, figures and the sentence that reads them.
std::string ExpertText(const ExpertResult& expert, const CodePage& codePage);

// What follows the experts' texts: the joint analysis, or for several experts without one, why.
void WriteJointText(const Summary& summary, std::ostream& out, const CodePage& codePage);

// CSV: a header row and one row per person of every expert, then of the joint analysis, with
// the figures of the expert (or of the joint analysis) on each row. RFC 4180: fields with a
// comma, quote or line end are quoted, quotes doubled; lines end with CR LF.
std::string SummaryCsv(const Summary& summary, const CodePage& codePage);

// JSON: {"experts":[...],"joint":{...}}, "joint" only when there is a joint analysis.
std::string SummaryJson(const Summary& summary, const CodePage& codePage);

// A workbook with a sheet per expert and one for the joint analysis; empty on success, else why
// it could not be written (UTF-8).
std::string WriteSummaryWorkbook(const Summary& summary, const std::filesystem::path& file,
                                 const CodePage& codePage);

// A number as the shortest text that reads back to the same value ("null" when not finite).
std::string NumberText(double value);

// A CSV field, quoted when it must be.
std::string CsvField(std::string_view text);

}  // namespace zorq::results
