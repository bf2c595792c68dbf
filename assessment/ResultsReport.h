#pragma once
// The plain-text results report of one assessment, Windows-1251, lines ending with CR LF except
// the last: date, expert code and name, start, finish and elapsed times with their labels, the
// roster size, the pair count, the roster names and the string of one choice digit per pair.

#include "AssessmentRecord.h"
#include "ReportCalendar.h"

namespace zorq {

// Sets Report anew to the header (date, code, name, start-time label and time), wiping what it
// held, and sets StartMoment to the same moment, SteadyStart to the steady clock's reading.
void WriteReportHeader(AssessmentRecord& record, const ReportCalendar& calendar);

// Appends the finish time, the elapsed time, RosterCount, PairCount, the first RosterCount
// names and one digit for each pair passed (the first PairIndex choices), with no line end
// after the digits. FinishMoment takes the finishing moment. The finish time is local, like the
// start time; the elapsed time is measured on the steady clock, so a daylight-saving change or a
// clock set meanwhile does not alter it.
void CompleteReport(AssessmentRecord& record, const ReportCalendar& calendar);

}  // namespace zorq
