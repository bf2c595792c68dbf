#include "ResultsReport.h"

#include <algorithm>

#include "Texts.h"
#include "Wipe.h"

namespace zorq {

namespace {

constexpr std::string_view CrLf = "\r\n";

}  // namespace

void WriteReportHeader(std::string& report, std::string_view expertCode, std::string_view expertName, Moment start,
                       const ReportCalendar& calendar) {
  const std::string date = calendar.ShortDate(DateOf(start));
  const std::string time = calendar.LongTime(TimeOf(start));
  // The header holds the expert's code and name: built in one buffer, and an earlier report
  // (a restart) is wiped rather than left behind on the heap.
  WipeString(report);
  report.reserve(date.size() + expertCode.size() + expertName.size() + texts::StartTimeLabel.size() +
                 time.size() + 5 * CrLf.size());
  report += date;
  report += CrLf;
  report += expertCode;
  report += CrLf;
  report += expertName;
  report += CrLf;
  report += texts::StartTimeLabel;
  report += CrLf;
  report += time;
  report += CrLf;
}

void CompleteReport(std::string& report, const ReportTail& tail, const ReportCalendar& calendar) {
  std::string lines;
  lines += texts::FinishTimeLabel;
  lines += CrLf;
  lines += calendar.LongTime(TimeOf(tail.Finish));
  lines += CrLf;
  lines += texts::ElapsedTimeLabel;
  lines += CrLf;
  lines += calendar.LongTime(tail.Elapsed);
  lines += CrLf;
  lines += std::to_string(tail.RosterCount);
  lines += CrLf;
  lines += std::to_string(tail.PairCount);
  lines += CrLf;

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
