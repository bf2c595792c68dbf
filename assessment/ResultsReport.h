#pragma once
// The plain-text results report of one assessment, Windows-1251, lines ending with CR LF except
// the last: date, expert code and name, start, finish and elapsed times with their labels, the
// roster size, the pair count, the roster names and the string of one choice digit per pair.
// The report is text made from given values: it reads no clock and keeps no state; the record
// takes its own moments and hands them in.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ReportCalendar.h"

namespace zorq {

// The report's lines before the roster's names, in order: a line holds a value or one of the
// fixed labels. The writer and every reader of a report take its shape from this table.
enum class ReportLine {
  Date,
  ExpertCode,
  ExpertName,
  StartLabel,
  StartTime,
  FinishLabel,
  FinishTime,
  ElapsedLabel,
  ElapsedTime,
  Persons,
  Pairs,
};
inline constexpr std::array<ReportLine, 11> ReportLines = {
    ReportLine::Date,        ReportLine::ExpertCode, ReportLine::ExpertName,   ReportLine::StartLabel,
    ReportLine::StartTime,   ReportLine::FinishLabel, ReportLine::FinishTime,  ReportLine::ElapsedLabel,
    ReportLine::ElapsedTime, ReportLine::Persons,     ReportLine::Pairs,
};
// The header: the first lines of the table, written when the assessment starts.
inline constexpr std::size_t ReportHeaderLines = 5;

// The fixed text of a label line; empty for a line that holds a value.
std::string_view LabelOf(ReportLine line);

// Sets `report` anew to the header (date and start time of `start`, code, name, start-time
// label), wiping what it held.
void WriteReportHeader(std::string& report, std::string_view expertCode, std::string_view expertName, Moment start,
                       const ReportCalendar& calendar);

// What the rest of the report is made of.
struct ReportTail {
  // The finishing moment, local like the start.
  Moment Finish{};
  // The time the pairs took, measured on the clock that never jumps.
  ClockTime Elapsed{};
  // The roster size as the report states it, and the number of pairs.
  std::uint8_t RosterCount = 0;
  std::int32_t PairCount = 0;
  // The names listed: the first RosterCount of the roster.
  std::span<const std::string> Names;
  // One choice per pair passed: 1 when the left person was marked, else 0.
  std::span<const std::uint8_t> Choices;
};

// Appends the finish time, the elapsed time, the roster size, the pair count, the names and one
// digit for each choice, with no line end after the digits. The buffer grows once; its old
// storage is wiped.
void CompleteReport(std::string& report, const ReportTail& tail, const ReportCalendar& calendar);

}  // namespace zorq
