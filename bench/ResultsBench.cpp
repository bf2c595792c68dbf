// zorq-results summary over many stored results of 255 names, against deciphering the same
// files alone. The bench stores the results itself, as the program does (record functions,
// report, cipher, StoreReport), in a temporary folder (100,000 results take about 7.4 GB); then,
// over a warm file cache, it runs in turn (the order changing every round) and reports the median
// of each:
//   whole processes (the target's figures), each spawned on the folder with its output thrown
//   away, timed from the spawn to the exit, with its peak resident memory:
//     decipher alone   zorq_decipher_probe: the files found, read and deciphered in parallel by
//                      the program's own functions, in a process that links nothing else
//     summary          zorq-results summary: the same, then the checking, every expert's
//                      statistics, the joint analysis and the text; and the same with --csv,
//                      --json and --xlsx, each writing its file into FOLDER-out
//     start and exit   each of the two with nothing to do (the probe's usage error,
//                      zorq-results --help)
//   in this process, through the same functions:
//     decipher alone   the same work as the probe
//     summary          RunResults, the command itself, its output thrown away
//     figures alone    Summarise without the text, its parts timed: the files (read,
//                      deciphered, checked, each expert's statistics, the joint sums) and the
//                      joint analysis after them; and the Bradley-Terry fit alone
// zorq-results reads the key from a key file the bench writes beside the folder (FOLDER.key,
// readable by its owner alone, removed with the folder); the probe deciphers with the build's
// key. The machine's load (/proc/loadavg) is printed before and after. Target: the text summary within 1.5 x the deciphering alone (from 10,000 results on;
// below that the processes' start-up weighs in), in a time per file that does not grow with the
// files, and peak memory that does not grow with the files for any output.
//
// With --report, also zorq-results report over the same files (whole processes, beside the
// summary), the page's size, and the report of the first 30 files (30 experts over 255 persons)
// loaded by headless Chromium (--dump-dom, spawn to exit), beside Chromium on an empty page.
//
//   zorq_results_bench [--files N] [--runs N] [--keep FOLDER] [--report]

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
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AssessmentRecord.h"
#include "Commands.h"
#include "KeyFile.h"
#include "QtCodePage.h"
#include "Readings.h"
#include "ReportKey.h"
#include "ReportReader.h"
#include "ReportStore.h"
#include "ResultsReport.h"
#include "RosterFile.h"
#include "Statistics.h"
#include "Summary.h"
#include "UnitPC1.h"
#include "Wipe.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double Target = 1.5;
constexpr int TargetFrom = 10000;  // files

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

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The build's key as an analyst's key file at `file`, readable by its owner alone.
void WriteKeyFile(const fs::path& file) {
  std::string line;
  {
    const zorq::ReportKeyBytes key = zorq::ReportKey();
    line = zorq::platform::Cp1251CodePage().Cp1251ToUtf8(key.View()) + "\n";
  }
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  const bool written = descriptor >= 0 && ::write(descriptor, line.data(), line.size()) == ssize_t(line.size());
  zorq::WipeString(line);
  if (descriptor < 0 || ::close(descriptor) != 0 || !written) {
    std::perror(file.c_str());
    std::exit(1);
  }
}

// The work of zorq_decipher_probe, in this process.
double DecipherAlone(const std::vector<fs::path>& files, const fs::path& keyFile) {
  std::atomic<std::size_t> bytes{0};
  const auto start = Clock::now();
  const zorq::CodePage& codePage = zorq::platform::Cp1251CodePage();
  zorq::results::KeyReading key = zorq::results::ReadKeyFile(keyFile, codePage);
  zorq::results::ParallelFor(files.size(), [&](std::size_t k) {
    const zorq::results::FileContent content = zorq::results::ReadWholeFile(files[k], codePage);
    const auto plain = zorq::analysis::DecipherStored(content.Bytes, key.Key);
    if (const auto* text = std::get_if<std::string>(&plain)) bytes += text->size();
  });
  const double ms = Ms(start, Clock::now());
  zorq::WipeString(key.Key);
  if (bytes == 0) std::fprintf(stderr, "nothing deciphered\n");
  return ms;
}

// A stream that throws its text away.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// zorq-results summary through the commands' library, its output thrown away.
double CommandInProcess(const fs::path& folder, const fs::path& keyFile) {
  NullBuffer buffer;
  std::ostream out(&buffer), err(&buffer);
  const auto start = Clock::now();
  const int status = zorq::results::RunResults({"summary", folder.string(), "--key-file", keyFile.string()}, out, err);
  const double ms = Ms(start, Clock::now());
  if (status != zorq::results::AllRead) {
    std::fprintf(stderr, "zorq-results summary in process exited with %d\n", status);
    std::exit(1);
  }
  return ms;
}

struct SummaryParts {
  double Files = 0;  // from the start to the experts read: read, deciphered, checked, analysed
  double Joint = 0;  // from the experts read to the joint analysis done
  double Fit = 0;    // the joint scale's fit alone on the joint preferences
};

// Notes when the last file is handed on.
class LastFile : public zorq::results::ExpertOutputs {
 public:
  explicit LastFile(std::size_t files) : last_(files - 1) {}
  std::vector<std::string> Make(const zorq::results::ExpertResult&) const override { return {}; }
  void Take(std::size_t file, const zorq::results::ExpertResult*, std::vector<std::string>&) override {
    if (file == last_) At = Clock::now();
  }
  Clock::time_point At;

 private:
  std::size_t last_;
};

// Summarise without the text, with the time of its parts.
SummaryParts SummaryInProcess(const std::vector<fs::path>& files, const fs::path& keyFile) {
  zorq::results::KeyReading key = zorq::results::ReadKeyFile(keyFile, zorq::platform::Cp1251CodePage());
  LastFile last(files.size());
  const auto start = Clock::now();
  const zorq::results::Summary summary =
      zorq::results::Summarise(files, key.Key, zorq::results::Leaving{}, zorq::platform::Cp1251CodePage(), &last);
  zorq::WipeString(key.Key);
  SummaryParts parts{Ms(start, last.At), Ms(last.At, Clock::now()), 0};
  if (!summary.Joint || summary.Read != files.size()) {
    std::fprintf(stderr, "the summary in process did not read every file or made no joint analysis\n");
    std::exit(1);
  }
  const auto fit = Clock::now();
  const auto scale = zorq::analysis::FitBradleyTerryFirth(summary.Joint->Statistics.Preferences);
  parts.Fit = Ms(fit, Clock::now());
  if (!scale.Converged) std::fprintf(stderr, "the Bradley-Terry fit did not converge\n");
  return parts;
}

struct ChildRun {
  double Ms = 0;
  long PeakRssKib = 0;
  int Status = -1;
};

// Spawns `arguments` with its output (and, when `quiet`, its errors) thrown away and waits for it.
ChildRun RunChild(std::vector<std::string> arguments, bool quiet) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ChildRun run;
  const auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.Ms = Ms(start, Clock::now());
  run.PeakRssKib = usage.ru_maxrss;
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// The children are spawned by a small process forked before this one does any work: a child's
// peak memory as the kernel counts it also holds the memory of the process it was spawned
// from, which for this one grows with the summaries it makes itself.
// What the run made and takes away however it ends, std::exit included.
std::vector<fs::path> madeForTheRun;
void RemoveWhatTheRunMade() {
  for (const fs::path& path : madeForTheRun) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
}

class Launcher {
 public:
  Launcher() {
    int requests[2], answers[2];
    if (pipe(requests) != 0 || pipe(answers) != 0) {
      std::perror("pipe");
      std::exit(1);
    }
    pid_ = fork();
    if (pid_ < 0) {
      std::perror("fork");
      std::exit(1);
    }
    if (pid_ == 0) {
      close(requests[1]);
      close(answers[0]);
      Serve(requests[0], answers[1]);
      _exit(0);
    }
    close(requests[0]);
    close(answers[1]);
    requests_ = requests[1];
    answers_ = answers[0];
  }
  ~Launcher() {
    close(requests_);
    close(answers_);
    waitpid(pid_, nullptr, 0);
  }
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  ChildRun Run(const std::vector<std::string>& arguments, bool quiet) {
    std::string request(1, quiet ? 'q' : 'v');
    for (const std::string& argument : arguments) request += argument + '\0';
    const std::uint32_t length = static_cast<std::uint32_t>(request.size());
    ChildRun run;
    if (!WriteAll(requests_, &length, sizeof length) || !WriteAll(requests_, request.data(), length) ||
        !ReadAll(answers_, &run, sizeof run)) {
      std::fprintf(stderr, "the launcher stopped\n");
      std::exit(1);
    }
    return run;
  }

 private:
  static bool WriteAll(int fd, const void* data, std::size_t size) {
    for (auto* at = static_cast<const char*>(data); size > 0;) {
      const ssize_t written = write(fd, at, size);
      if (written <= 0) return false;
      at += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }
  static bool ReadAll(int fd, void* data, std::size_t size) {
    for (auto* at = static_cast<char*>(data); size > 0;) {
      const ssize_t got = read(fd, at, size);
      if (got <= 0) return false;
      at += got;
      size -= static_cast<std::size_t>(got);
    }
    return true;
  }
  static void Serve(int requests, int answers) {
    for (std::uint32_t length = 0; ReadAll(requests, &length, sizeof length);) {
      std::string request(length, '\0');
      if (length == 0 || !ReadAll(requests, request.data(), length)) return;
      std::vector<std::string> arguments;
      for (std::size_t at = 1; at < request.size();) {
        const std::size_t end = request.find('\0', at);
        arguments.push_back(request.substr(at, end - at));
        at = end + 1;
      }
      const ChildRun run = RunChild(std::move(arguments), request[0] == 'q');
      if (!WriteAll(answers, &run, sizeof run)) return;
    }
  }

  pid_t pid_ = -1;
  int requests_ = -1, answers_ = -1;
};

// The median, and the lowest and highest, of one figure.
struct Spread {
  double Median = 0, Low = 0, High = 0;
};
Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

}  // namespace

int main(int argc, char** argv) {
  Launcher launcher;
  int files = 1000;
  int runs = 11;
  fs::path keep;
  bool report = false;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--report") == 0) {
      report = true;
      continue;
    }
    if (k + 1 >= argc) break;
    if (std::strcmp(argv[k], "--files") == 0) files = std::atoi(argv[k + 1]);
    if (std::strcmp(argv[k], "--runs") == 0) runs = std::max(1, std::atoi(argv[k + 1]));
    if (std::strcmp(argv[k], "--keep") == 0) keep = argv[k + 1];
    ++k;
  }
  const fs::path folder =
      keep.empty() ? fs::temp_directory_path() / ("zorq-results-bench-" + std::to_string(::getpid())) : keep;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path keyFile = folder.string() + ".key";
  // A run that stops on a failure takes its results away too (100,000 of them fill 7 GB).
  if (keep.empty()) {
    madeForTheRun = {folder, keyFile};
    std::atexit(RemoveWhatTheRunMade);
  }
  fs::remove(keyFile);
  WriteKeyFile(keyFile);

  const auto made = Clock::now();
  StoreResults(folder, files);
  std::vector<fs::path> paths;
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    paths.push_back(entry.path());
    bytes += entry.file_size();
  }
  std::sort(paths.begin(), paths.end());
  std::printf("stored %zu results of %zu names (%.1f MB of letters) in %.1f s, %u cores\n", paths.size(),
              zorq::MaxRosterNames, bytes / 1e6,
              std::chrono::duration<double>(Clock::now() - made).count(), std::thread::hardware_concurrency());
  // The outputs' files, each removed after its run.
  const fs::path work = fs::path(folder.string() + "-out");
  fs::remove_all(work);
  fs::create_directories(work);
  madeForTheRun.push_back(work);
  const std::string loadBefore = zorq::bench::LoadAverages();

  // One kind of run after another, a different one first in every round, so that a change of the
  // machine's load falls on every kind alike.
  enum Kind {
    Probe, Program, ProgramCsv, ProgramJson, ProgramXlsx, ProgramReport, ProbeStart, ProgramStart, DecipherHere, CommandHere,
    SummaryHere, Kinds
  };
  std::vector<double> times[Kinds];
  long peak[Kinds] = {};
  std::vector<SummaryParts> parts;
  const std::vector<std::string> summary = {ZORQ_RESULTS_PROGRAM, "summary", folder.string(), "--key-file",
                                            keyFile.string()};
  auto with = [&](const char* option, const char* file) {
    std::vector<std::string> arguments = summary;
    arguments.insert(arguments.end(), {option, (work / file).string()});
    return arguments;
  };
  auto child = [&](Kind kind, const std::vector<std::string>& arguments, int expected) {
    const ChildRun run = launcher.Run(arguments, kind == ProbeStart);
    if (run.Status != expected) {
      std::fprintf(stderr, "%s exited with %d\n", arguments.front().c_str(), run.Status);
      std::exit(1);
    }
    times[kind].push_back(run.Ms);
    peak[kind] = std::max(peak[kind], run.PeakRssKib);
    for (const char* file : {"summary.csv", "summary.json", "summary.xlsx"}) fs::remove(work / file);
  };
  for (int r = 0; r < runs; ++r) {
    for (int step = 0; step < Kinds; ++step) {
      switch ((r + step) % Kinds) {
        case Probe: child(Probe, {ZORQ_DECIPHER_PROBE, folder.string()}, 0); break;
        case Program: child(Program, summary, 0); break;
        case ProgramCsv: child(ProgramCsv, with("--csv", "summary.csv"), 0); break;
        case ProgramJson: child(ProgramJson, with("--json", "summary.json"), 0); break;
        case ProgramXlsx: child(ProgramXlsx, with("--xlsx", "summary.xlsx"), 0); break;
        case ProgramReport:
          if (report) {
            std::vector<std::string> arguments = summary;
            arguments[1] = "report";
            arguments.insert(arguments.end(), {"-o", (work / "report.html").string()});
            child(ProgramReport, arguments, 0);
          }
          break;
        case ProbeStart: child(ProbeStart, {ZORQ_DECIPHER_PROBE}, 2); break;
        case ProgramStart: child(ProgramStart, {ZORQ_RESULTS_PROGRAM, "--help"}, 0); break;
        case DecipherHere: times[DecipherHere].push_back(DecipherAlone(paths, keyFile)); break;
        case CommandHere: times[CommandHere].push_back(CommandInProcess(folder, keyFile)); break;
        case SummaryHere:
          parts.push_back(SummaryInProcess(paths, keyFile));
          times[SummaryHere].push_back(parts.back().Files + parts.back().Joint);
          break;
      }
    }
  }
  const std::string loadAfter = zorq::bench::LoadAverages();

  auto line = [&](const char* what, Kind kind) {
    const Spread s = SpreadOf(times[kind]);
    std::printf("  %-34s %8.1f ms  (%.1f to %.1f)  %6.3f ms a file", what, s.Median, s.Low, s.High,
                s.Median / static_cast<double>(paths.size()));
    if (peak[kind] != 0) std::printf("  peak memory %.1f MiB", peak[kind] / 1024.0);
    std::printf("\n");
  };
  auto part = [&](const char* what, double SummaryParts::*field) {
    std::vector<double> values;
    for (const SummaryParts& p : parts) values.push_back(p.*field);
    const Spread s = SpreadOf(values);
    std::printf("    %-32s %8.1f ms  (%.1f to %.1f)\n", what, s.Median, s.Low, s.High);
  };
  std::printf("medians of %d rounds; load average before %s, after %s\n", runs, loadBefore.c_str(), loadAfter.c_str());
  std::printf("whole processes, spawn to exit:\n");
  line("decipher alone (zorq_decipher_probe)", Probe);
  line("zorq-results summary", Program);
  line("zorq-results summary --csv", ProgramCsv);
  line("zorq-results summary --json", ProgramJson);
  line("zorq-results summary --xlsx", ProgramXlsx);
  if (report) line("zorq-results report", ProgramReport);
  line("start and exit: the probe", ProbeStart);
  line("start and exit: zorq-results --help", ProgramStart);
  std::printf("in this process:\n");
  line("decipher alone", DecipherHere);
  line("zorq-results summary (RunResults)", CommandHere);
  line("the figures alone (Summarise)", SummaryHere);
  part("files read and analysed", &SummaryParts::Files);
  part("joint analysis after them", &SummaryParts::Joint);
  part("Bradley-Terry fit alone", &SummaryParts::Fit);

  const double alone = SpreadOf(times[Probe]).Median, whole = SpreadOf(times[Program]).Median;
  const double aloneHere = SpreadOf(times[DecipherHere]).Median, wholeHere = SpreadOf(times[CommandHere]).Median;
  std::printf("summary / decipher alone, whole processes  %5.2f x   target <= %.1f x from %d files: %s\n",
              whole / alone, Target, TargetFrom,
              files < TargetFrom ? "not set at this count" : whole <= Target * alone ? "met" : "NOT met");
  std::printf("summary / decipher alone, in this process  %5.2f x\n", wholeHere / aloneHere);
  std::printf("peak memory, summary / decipher alone      %5.2f x\n",
              static_cast<double>(peak[Program]) / static_cast<double>(peak[Probe]));
  if (report) {
    std::printf("the report of %zu experts: %.1f MB\n", paths.size(), fs::file_size(work / "report.html") / 1e6);
    // 30 experts over 255 persons, the largest page the people who decide are likely to get.
    const fs::path page = work / "report-30.html";
    std::vector<std::string> arguments = {ZORQ_RESULTS_PROGRAM, "report"};
    for (std::size_t k = 0; k < std::min<std::size_t>(30, paths.size()); ++k) arguments.push_back(paths[k].string());
    arguments.insert(arguments.end(), {"--key-file", keyFile.string(), "-o", page.string()});
    if (launcher.Run(arguments, true).Status != 0) {
      std::fprintf(stderr, "the report of 30 experts was not made\n");
      return 1;
    }
    std::printf("the report of 30 experts over %zu persons: %.2f MB\n", zorq::MaxRosterNames,
                fs::file_size(page) / 1e6);
#ifdef ZORQ_CHROMIUM
    // Chromium as the report's test runs it, a fresh profile each time.
    auto chromium = [&](const std::string& url, int round) {
      std::vector<std::string> arguments = {ZORQ_CHROMIUM, "--headless", "--disable-gpu", "--no-first-run",
                                            "--disable-background-networking", "--disable-component-update",
                                            "--disable-sync", "--host-resolver-rules=MAP * ~NOTFOUND",
                                            "--user-data-dir=" + (work / ("chromium-" + std::to_string(round))).string()};
      if (geteuid() == 0) arguments.push_back("--no-sandbox");
      arguments.insert(arguments.end(), {"--dump-dom", url});
      return launcher.Run(arguments, true);
    };
    std::vector<double> loads, blank;
    for (int r = 0; r < std::max(runs, 5); ++r) {
      loads.push_back(chromium("file://" + page.string(), 2 * r).Ms);
      blank.push_back(chromium("about:blank", 2 * r + 1).Ms);
    }
    const Spread l = SpreadOf(loads), b = SpreadOf(blank);
    std::printf("chromium --dump-dom of that report       %8.1f ms  (%.1f to %.1f)\n", l.Median, l.Low, l.High);
    std::printf("chromium --dump-dom of about:blank       %8.1f ms  (%.1f to %.1f)\n", b.Median, b.Low, b.High);
#else
    std::printf("no chromium found when the bench was built: the page's load is not timed\n");
#endif
  }
  if (!keep.empty()) std::printf("kept: %s, its key file %s\n", folder.c_str(), keyFile.c_str());
  return 0;
}
