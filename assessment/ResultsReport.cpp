#include "ResultsReport.h"

#include <algorithm>

#include "Texts.h"
#include "Wipe.h"

namespace zorq {

namespace {

constexpr std::string_view CrLf = "\r\n";

// Appends the lines of the table from `first` to before `end`, each a label or the value
// `value` gives it, with their line ends.
template <class Value>
void AppendLines(std::string& report, std::size_t first, std::size_t end, Value value) {
  for (std::size_t k = first; k < end; ++k) {
    const std::string_view label = LabelOf(ReportLines[k]);
    report += label.empty() ? std::string_view(value(ReportLines[k])) : label;
    report += CrLf;
  }
}

}  // namespace

std::string_view LabelOf(ReportLine line) {
  switch (line) {
    case ReportLine::StartLabel: return texts::StartTimeLabel;
    case ReportLine::FinishLabel: return texts::FinishTimeLabel;
    case ReportLine::ElapsedLabel: return texts::ElapsedTimeLabel;
    default: return {};
  }
}

void WriteReportHeader(std::string& report, std::string_view expertCode, std::string_view expertName, Moment start,
                       const ReportCalendar& calendar) {
  const std::string date = calendar.ShortDate(DateOf(start));
  const std::string time = calendar.LongTime(TimeOf(start));
  // The header holds the expert's code and name: built in one buffer, and an earlier report
  // (a restart) is wiped rather than left behind on the heap.
  WipeString(report);
  report.reserve(date.size() + expertCode.size() + expertName.size() + texts::StartTimeLabel.size() +
                 time.size() + ReportHeaderLines * CrLf.size());
  AppendLines(report, 0, ReportHeaderLines, [&](ReportLine line) {
    return line == ReportLine::Date ? std::string_view(date)
           : line == ReportLine::ExpertCode ? expertCode
           : line == ReportLine::ExpertName ? expertName
                                            : std::string_view(time);
  });
}

void CompleteReport(std::string& report, const ReportTail& tail, const ReportCalendar& calendar) {
  const std::string finish = calendar.LongTime(TimeOf(tail.Finish)), elapsed = calendar.LongTime(tail.Elapsed),
                    persons = std::to_string(tail.RosterCount), pairs = std::to_string(tail.PairCount);
  std::string lines;
  AppendLines(lines, ReportHeaderLines, ReportLines.size(), [&](ReportLine line) -> const std::string& {
    return line == ReportLine::FinishTime ? finish
           : line == ReportLine::ElapsedTime ? elapsed
           : line == ReportLine::Persons ? persons
                                         : pairs;
  });

  std::size_t namesSize = 0;
  for (const std::string& name : tail.Names) namesSize += name.size() + CrLf.size();

  // The whole report in one buffer: the header moves over once, and its old buffer is wiped.
  ReserveWiping(report, report.size() + lines.size() + namesSize + tail.Choices.size());
  report += lines;
  for (const std::string& name : tail.Names) {
    report += name;
    report += CrLf;
  }
  const std::size_t digitsAt = report.size();
  report.resize(digitsAt + tail.Choices.size());
  std::transform(tail.Choices.begin(), tail.Choices.end(), report.begin() + static_cast<std::ptrdiff_t>(digitsAt),
                 [](std::uint8_t choice) { return static_cast<char>('0' + choice); });
}

}  // namespace zorq
