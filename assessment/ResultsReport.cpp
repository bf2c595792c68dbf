#include "ResultsReport.h"

#include <algorithm>

#include "Texts.h"
#include "Wipe.h"

namespace zorq {

namespace {

constexpr std::string_view CrLf = "\r\n";

}  // namespace

void WriteReportHeader(AssessmentRecord& record, const ReportCalendar& calendar) {
  const Moment now = calendar.Now();
  record.StartMoment = now;
  record.SteadyStart = calendar.SteadyNow();
  const std::string date = calendar.ShortDate(DateOf(now));
  const std::string time = calendar.LongTime(TimeOf(now));
  // The header holds the expert's code and name: built in one buffer, and an earlier report
  // (a restart) is wiped rather than left behind on the heap.
  std::string& report = record.Report;
  WipeString(report);
  report.reserve(date.size() + record.ExpertCode.size() + record.ExpertName.size() +
                 texts::StartTimeLabel.size() + time.size() + 5 * CrLf.size());
  report += date;
  report += CrLf;
  report += record.ExpertCode;
  report += CrLf;
  report += record.ExpertName;
  report += CrLf;
  report += texts::StartTimeLabel;
  report += CrLf;
  report += time;
  report += CrLf;
}

void CompleteReport(AssessmentRecord& record, const ReportCalendar& calendar) {
  const Moment finish = calendar.Now();
  const SteadyMoment steadyFinish = calendar.SteadyNow();
  record.FinishMoment = finish;
  const std::size_t listed = std::min<std::size_t>(record.RosterCount, record.RosterNames.size());
  const std::size_t passed =
      std::min(static_cast<std::size_t>(std::max(record.PairIndex, 0)), record.Choices.size());

  std::string tail;
  tail += texts::FinishTimeLabel;
  tail += CrLf;
  tail += calendar.LongTime(TimeOf(finish));
  tail += CrLf;
  tail += texts::ElapsedTimeLabel;
  tail += CrLf;
  tail += calendar.LongTime(Elapsed(record.SteadyStart, steadyFinish));
  tail += CrLf;
  tail += std::to_string(record.RosterCount);
  tail += CrLf;
  tail += std::to_string(record.PairCount);
  tail += CrLf;

  std::size_t namesSize = 0;
  for (std::size_t k = 0; k < listed; ++k) namesSize += record.RosterNames[k].size() + CrLf.size();

  // The whole report in one buffer: the header moves over once, and its old buffer is wiped.
  std::string& report = record.Report;
  ReserveWiping(report, report.size() + tail.size() + namesSize + passed);
  report += tail;
  for (std::size_t k = 0; k < listed; ++k) {
    report += record.RosterNames[k];
    report += CrLf;
  }
  const std::size_t digitsAt = report.size();
  report.resize(digitsAt + passed);
  std::transform(record.Choices.begin(), record.Choices.begin() + static_cast<std::ptrdiff_t>(passed),
                 report.begin() + static_cast<std::ptrdiff_t>(digitsAt),
                 [](std::uint8_t choice) { return static_cast<char>('0' + choice); });
}

}  // namespace zorq
