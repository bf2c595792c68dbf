// zorq-results summary over many stored results of 255 names, against deciphering the same
// files alone. The bench stores the results itself, as the program does (record functions,
// report, cipher, StoreReport), in a temporary folder; then it measures, each as the median of
// several runs over a warm file cache:
//   decipher alone   every file read and deciphered, in parallel over the cores, in this process
//   summary          the zorq-results program run on the folder (a child process, its output
//                    thrown away): deciphering, checking, every expert's statistics, the joint
//                    analysis and the text; with its peak resident memory
// Target: the summary within 1.2 x the deciphering alone.
//
//   zorq_results_bench [--files N] [--runs N] [--keep FOLDER]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AssessmentRecord.h"
#include "ReportKey.h"
#include "ReportReader.h"
#include "ReportStore.h"
#include "ResultsReport.h"
#include "RosterFile.h"
#include "Summary.h"
#include "UnitPC1.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double Target = 1.2;

class BenchCalendar : public zorq::ReportCalendar {
 public:
  explicit BenchCalendar(zorq::Moment start) : next_(start) {}
  zorq::Moment Now() const override {
    const zorq::Moment now = next_;
    next_ += std::chrono::minutes(40);
    return now;
  }
  // The steady clock's reading, for calendars that measure the elapsed time by it: the next moment.
  std::chrono::steady_clock::time_point SteadyNow() const {
    return std::chrono::steady_clock::time_point(next_.time_since_epoch());
  }
  zorq::UtcMoment UtcNow() const override { return zorq::UtcMoment(next_.time_since_epoch()); }
  std::string ShortDate(std::chrono::year_month_day) const override { return "22.12.2026"; }
  std::string LongTime(const zorq::ClockTime& t) const override {
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(t.Hours), t.Minutes, t.Seconds);
    return text;
  }

 private:
  mutable zorq::Moment next_;
};

// Expert e follows the roster order with a probability from 0.5 (random) to 0.95.
void StoreResults(const fs::path& folder, int files) {
  zorq::RosterFile roster{"Title", {}};
  for (std::size_t k = 1; k <= zorq::MaxRosterNames; ++k) {
    roster.Names.push_back("\xC8\xE2\xE0\xED\xEE\xE2 " + std::to_string(k) + " \xC8.\xC8.");
  }
  std::atomic<int> next{0};
  std::vector<std::jthread> pool;
  for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
    pool.emplace_back([&] {
      zorq::UnitPC1 cipher;
      for (int e = next++; e < files; e = next++) {
        std::mt19937 random(static_cast<unsigned>(e));
        std::bernoulli_distribution inOrder(0.5 + 0.45 * (e % 10) / 9.0);
        const zorq::Moment start = zorq::Moment{std::chrono::hours(24 * 365 * 56)} + std::chrono::hours(e);
        BenchCalendar calendar(start);
        zorq::AssessmentRecord record;
        zorq::AcceptRoster(record, roster);
        zorq::StartAssessment(record, "E-" + std::to_string(e), "\xDD\xEA\xF1\xEF\xE5\xF0\xF2", calendar);
        do zorq::RecordChoice(record, inOrder(random));
        while (zorq::Advance(record));
        zorq::FinishAssessment(record, calendar);
        const zorq::ReportKeyBytes key = zorq::ReportKey();
        const auto stored =
            zorq::StoreReport(folder, record.FinishMoment, cipher.Crypt(key.View(), record.Report));
        if (!std::holds_alternative<fs::path>(stored)) {
          std::fprintf(stderr, "cannot store a result in %s\n", folder.c_str());
          std::exit(1);
        }
      }
    });
  }
}

double DecipherAlone(const std::vector<fs::path>& files) {
  std::atomic<std::size_t> bytes{0};
  const auto start = Clock::now();
  const zorq::ReportKeyBytes key = zorq::ReportKey();
  zorq::results::ParallelFor(files.size(), [&](std::size_t k) {
    const zorq::results::FileContent content = zorq::results::ReadWholeFile(files[k]);
    const auto plain = zorq::analysis::DecipherStored(content.Bytes, key.View());
    if (const auto* text = std::get_if<std::string>(&plain)) bytes += text->size();
  });
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (bytes == 0) std::fprintf(stderr, "nothing deciphered\n");
  return ms;
}

struct ChildRun {
  double Ms = 0;
  long PeakRssKib = 0;
  int Status = -1;
};

ChildRun RunSummary(const fs::path& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = ZORQ_RESULTS_PROGRAM, command = "summary", path = folder.string();
  char* argv[] = {program.data(), command.data(), path.data(), nullptr};
  ChildRun run;
  const auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv, environ) != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.Ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  run.PeakRssKib = usage.ru_maxrss;
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int files = 1000;
  int runs = 5;
  fs::path keep;
  for (int k = 1; k + 1 < argc; k += 2) {
    if (std::strcmp(argv[k], "--files") == 0) files = std::atoi(argv[k + 1]);
    if (std::strcmp(argv[k], "--runs") == 0) runs = std::max(1, std::atoi(argv[k + 1]));
    if (std::strcmp(argv[k], "--keep") == 0) keep = argv[k + 1];
  }
  const fs::path folder =
      keep.empty() ? fs::temp_directory_path() / ("zorq-results-bench-" + std::to_string(::getpid())) : keep;
  fs::remove_all(folder);
  fs::create_directories(folder);

  const auto made = Clock::now();
  StoreResults(folder, files);
  std::vector<fs::path> paths;
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    paths.push_back(entry.path());
    bytes += entry.file_size();
  }
  std::printf("stored %zu results of %zu names (%.1f MB of letters) in %.1f s, %u cores\n", paths.size(),
              zorq::MaxRosterNames, bytes / 1e6,
              std::chrono::duration<double>(Clock::now() - made).count(), std::thread::hardware_concurrency());

  std::vector<double> decipher, summary;
  long peak = 0;
  for (int r = 0; r < runs; ++r) {
    decipher.push_back(DecipherAlone(paths));
    const ChildRun run = RunSummary(folder);
    if (run.Status != 0) {
      std::fprintf(stderr, "zorq-results summary exited with %d\n", run.Status);
      return 1;
    }
    summary.push_back(run.Ms);
    peak = std::max(peak, run.PeakRssKib);
  }
  const double alone = Median(decipher), whole = Median(summary);
  std::printf("decipher alone (parallel, in process)   %8.1f ms  median of %d\n", alone, runs);
  std::printf("zorq-results summary (whole program)    %8.1f ms  median of %d, peak memory %.1f MiB\n", whole, runs,
              peak / 1024.0);
  std::printf("summary / decipher alone                %8.2f x   target <= %.1f x: %s\n", whole / alone, Target,
              whole <= Target * alone ? "met" : "NOT met");
  if (keep.empty()) fs::remove_all(folder);
  return 0;
}
