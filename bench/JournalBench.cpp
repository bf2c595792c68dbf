// One choice appended to an assessment's journal, as each Continue does: the digit enciphered
// on from the cipher's state and written with one call, while the syncer puts the letters on
// the disk in the background, in a temporary folder of the system's temporary folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "AssessmentRecord.h"
#include "Journal.h"
#include "RosterFile.h"

namespace {

namespace fs = std::filesystem;

zorq::RosterFile FullRoster() {
  zorq::RosterFile roster{"Title", {}};
  for (std::size_t k = 1; k <= zorq::MaxRosterNames; ++k) roster.Names.push_back("Name " + std::to_string(k));
  return roster;
}

std::unique_ptr<zorq::Journal> NewJournal(const fs::path& folder, const zorq::RosterFile& roster) {
  const zorq::Moment start{std::chrono::milliseconds{1'766'400'000'000}};
  const zorq::UtcMoment utc{std::chrono::milliseconds{1'766'389'200'000}};
  auto opened = zorq::Journal::Create(folder, roster, {start, utc},
                                      "22.12.2026\r\nA-17\r\nName\r\nLabel\r\n10:00:00\r\n", "0123456789abcdef");
  return std::move(std::get<std::unique_ptr<zorq::Journal>>(opened));
}

void BM_JournalAppend(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("zorq-journal-bench-" + std::to_string(::getpid()));
  const zorq::RosterFile roster = FullRoster();
  const std::int32_t pairs = zorq::PairCountFor(roster.Names.size());
  std::unique_ptr<zorq::Journal> journal = NewJournal(folder, roster);
  std::int32_t done = 0;
  for (auto _ : state) {
    if (done == pairs) {
      state.PauseTiming();
      journal->Finish();
      journal = NewJournal(folder, roster);
      done = 0;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(journal->Append(static_cast<std::uint8_t>(done % 3 != 0)));
    ++done;
  }
  journal->Finish();
  journal.reset();
  fs::remove_all(folder);
}
BENCHMARK(BM_JournalAppend)->Unit(benchmark::kMicrosecond);

}  // namespace
