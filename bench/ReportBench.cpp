// Building the results report of a 255-name assessment (32,385 pairs), and walking the record
// through all its pairs.
#include <benchmark/benchmark.h>

#include "AssessmentRecord.h"
#include "ResultsReport.h"
#include "RosterFile.h"

namespace {

// A calendar that costs next to nothing, so that the figures are the report's own.
class BenchCalendar : public zorq::ReportCalendar {
 public:
  // Only this call moves the clock, one second at a time: the first returns 1000 ms, the second
  // 2000 ms. SteadyNow and UtcNow repeat the second last reached, so the three readings agree
  // after each call.
  zorq::Moment Now() const override { return zorq::Moment{std::chrono::milliseconds{++tick_ * 1000}}; }
  zorq::SteadyMoment SteadyNow() const override { return zorq::SteadyMoment{std::chrono::seconds{tick_}}; }
  zorq::UtcMoment UtcNow() const override { return zorq::UtcMoment{std::chrono::seconds{tick_}}; }
  std::string ShortDate(std::chrono::year_month_day) const override { return "22.12.2026"; }
  std::string LongTime(const zorq::ClockTime&) const override { return "12:34:56"; }

 private:
  // Mutable because the overridden clock methods are const.
  mutable std::int64_t tick_ = 0;
};

zorq::RosterFile FullRoster() {
  zorq::RosterFile roster{"Title", {}};
  for (std::size_t k = 1; k <= zorq::MaxRosterNames; ++k) {
    roster.Names.push_back("\xC8\xE2\xE0\xED\xEE\xE2 " + std::to_string(k) + " \xC8.\xC8.");
  }
  return roster;
}

// Leaves the last step, FinishAssessment, to the caller, so that each bench decides what it times.
zorq::AssessmentRecord WalkedRecord(const BenchCalendar& calendar) {
  zorq::AssessmentRecord record;
  zorq::AcceptRoster(record, FullRoster());
  zorq::StartAssessment(record, "A-17", "\xCA\xF3\xE7\xED\xE5\xF6\xEE\xE2\xE0 \xC5.\xC4.", calendar);
  do {
    // The choice depends on the index alone, so every run walks the same answers: indices 0 and 3
    // give false, 1 and 2 give true.
    zorq::RecordChoice(record, (record.PairIndex % 3) != 0);
  } while (zorq::Advance(record));
  return record;
}

// The walk is done once, outside the timed loop; an iteration covers only the header and the
// finish.
void BM_ReportOf255Names(benchmark::State& state) {
  BenchCalendar calendar;
  zorq::AssessmentRecord record = WalkedRecord(calendar);
  std::size_t size = 0;
  for (auto _ : state) {
    std::string().swap(record.Report);  // each report starts from no storage, as at the finish
    zorq::WriteReportHeader(record.Report, record.ExpertCode, record.ExpertName, calendar.Now(), calendar);
    record.State = zorq::AssessmentState::Comparing;  // so that the same record finishes again
    // SkipWithError does not leave the loop by itself, hence the break.
    if (!zorq::FinishAssessment(record, calendar)) {
      state.SkipWithError("the assessment did not finish");
      break;
    }
    size = record.Report.size();
    benchmark::DoNotOptimize(record.Report.data());
  }
  state.counters["pairs"] = record.PairCount;
  state.counters["report_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_ReportOf255Names)->Unit(benchmark::kMicrosecond);

void BM_WalkThroughAll255NamePairs(benchmark::State& state) {
  BenchCalendar calendar;
  for (auto _ : state) {
    // Made anew in each iteration, so the time also includes building the roster and starting the
    // assessment.
    zorq::AssessmentRecord record = WalkedRecord(calendar);
    zorq::FinishAssessment(record, calendar);
    benchmark::DoNotOptimize(record.Report.data());
  }
  // Each unordered pair counts once: 255 * 254 / 2 = 32,385.
  state.counters["pairs"] = zorq::PairCountFor(zorq::MaxRosterNames);
}
BENCHMARK(BM_WalkThroughAll255NamePairs)->Unit(benchmark::kMicrosecond);

}  // namespace
