// Start-up against a bare window: runs the start-up probes (found beside this executable) in
// turn, interleaved (program, bare, linked, program, ...), and reports the wall time from just
// before a probe's process is spawned to the moment its first-paint line arrives, the peak
// resident memory the probe read at that moment, and its resident memory one second later,
// once the sound module has loaded. The machine's load (/proc/loadavg) is printed beside each
// figure: the runs are only comparable with each other under the same load.
//   program       zorq_startup_probe --program: the real program start
//   bare window   zorq_startup_probe_bare --bare N: a bare Qt window, Qt Widgets alone loaded,
//                 with as many widgets as the program built, all under one opaque empty panel
//                 (the program's first frame shows its front panel alone), which loads the
//                 sound module and plays a wave as the program does; the targets are measured
//                 on it
//   bare, linked  zorq_startup_probe --bare N: the same window from the program's probe, which
//                 loads the program's libraries too; it tells the cost of loading them apart
//                 from the cost of what the program does
//
//   zorq_startup_bench [--runs N] [--x11]
//
// The probes run on the offscreen platform, so that the figures come out the same in CI and on
// a desktop. A QT_QPA_PLATFORM already set is kept; --x11 leaves the platform to Qt, which takes
// the X display in DISPLAY.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Readings.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double TimeTarget = 1.10;
constexpr double MemoryTarget = 1.15;
constexpr int LineTimeoutMs = 60'000;

struct Sample {
  double Ms = 0;
  long PeakRssKib = 0;
  long Widgets = 0;
  long SettledRssKib = 0;
  bool Sound = false;
};

using zorq::bench::LoadAverage;

struct ProbeRun {
  std::optional<Sample> Result;
  std::string Error;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Spawns the probe with `args`, its stdout on a pipe and its stderr in `errorFile`, and waits
// for its line and then for its exit.
ProbeRun RunProbe(const std::string& probe, const std::vector<std::string>& args,
                  const std::string& errorFile) {
  ProbeRun run;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    run.Error = std::string("pipe: ") + std::strerror(errno);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::vector<std::string> argvText{probe};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const auto start = Clock::now();
  const int spawned = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    run.Error = "spawn " + probe + ": " + std::strerror(spawned);
    return run;
  }

  // The first line comes at the first paint, the second a second after it; then the probe
  // closes its stdout. Both must come within the limit.
  std::string line;
  std::optional<Clock::time_point> arrived;
  bool timedOut = false;
  for (;;) {
    pollfd readable{pipeEnds[0], POLLIN, 0};
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    const int left = LineTimeoutMs - static_cast<int>(waited.count());
    if (left <= 0 || poll(&readable, 1, left) == 0) {
      timedOut = true;
      break;
    }
    char buffer[256];
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the probe closed its stdout
    line.append(buffer, static_cast<std::size_t>(got));
    if (!arrived && line.find('\n') != std::string::npos) arrived = Clock::now();
  }
  close(pipeEnds[0]);
  if (timedOut) kill(pid, SIGKILL);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  const std::string stderrText = ReadAll(errorFile);
  const auto failed = [&](const std::string& why) {
    run.Error = why;
    if (!stderrText.empty()) run.Error += "\n  its stderr:\n" + stderrText;
    return run;
  };
  if (timedOut) {
    return failed(std::string(arrived ? "the probe did not end" : "no first-paint line") + " within " +
                  std::to_string(LineTimeoutMs) + " ms");
  }
  if (!arrived) return failed("no first-paint line; exit status " + std::to_string(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return failed("the probe did not exit cleanly after its line; wait status " + std::to_string(status));
  }
  Sample sample;
  if (std::sscanf(line.c_str(), "first-paint peak_rss_kib=%ld widgets=%ld", &sample.PeakRssKib,
                  &sample.Widgets) != 2) {
    return failed("unreadable line: " + line);
  }
  const std::size_t second = line.find("\nsettled ");
  int sound = 0;
  long settledPeak = 0;
  if (second == std::string::npos ||
      std::sscanf(line.c_str() + second + 1, "settled rss_kib=%ld peak_rss_kib=%ld sound=%d",
                  &sample.SettledRssKib, &settledPeak, &sound) != 3) {
    return failed("no settled line: " + line);
  }
  sample.Sound = sound != 0;
  sample.Ms = std::chrono::duration<double, std::milli>(*arrived - start).count();
  run.Result = sample;
  return run;
}

struct Summary {
  double Median = 0, Min = 0, Max = 0;
};

Summary Summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

std::string Verdict(double ratio, double target) { return ratio <= target ? "met" : "missed"; }

std::filesystem::path Beside(const char* argv0, const char* name) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0);
  return self.parent_path() / name;
}

struct Variant {
  const char* Name;
  std::string Probe;
  std::vector<std::string> Args;
  std::vector<double> Ms, RssKib, SettledKib;
  bool Sound = true;
};

void PrintRow(const Variant& variant) {
  const Summary t = Summarise(variant.Ms), r = Summarise(variant.RssKib), s = Summarise(variant.SettledKib);
  std::printf("  %-14s %8.1f ms %6.1f %6.1f   %9.0f KiB %6.0f %6.0f   %9.0f KiB %6.0f %6.0f  %s\n",
              variant.Name, t.Median, t.Min, t.Max, r.Median, r.Min, r.Max, s.Median, s.Min, s.Max,
              variant.Sound ? "yes" : "NO");
}

}  // namespace

int main(int argc, char** argv) {
  // A start's time moves with the machine's state, for the program and the bare window alike;
  // enough runs by default that their medians hold still from one bench run to the next.
  int runs = 41;
  bool x11 = false;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--runs") == 0 && k + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++k]));
    } else if (std::strcmp(argv[k], "--x11") == 0) {
      x11 = true;
    } else {
      std::fprintf(stderr, "usage: zorq_startup_bench [--runs N] [--x11]\n");
      return 2;
    }
  }
  if (x11 && std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "zorq_startup_bench: --x11 needs DISPLAY\n");
    return 2;
  }
  if (!x11 && std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const char* platform = std::getenv("QT_QPA_PLATFORM");

  const std::string probe = Beside(argv[0], "zorq_startup_probe").string();
  const std::string bareProbe = Beside(argv[0], "zorq_startup_probe_bare").string();
  char errorTemplate[] = "/tmp/zorq_startup_probe_stderr.XXXXXX";
  const int errorFd = mkstemp(errorTemplate);
  if (errorFd < 0) {
    std::perror("zorq_startup_bench: mkstemp");
    return 1;
  }
  close(errorFd);
  const std::string errorFile = errorTemplate;
  const auto finish = [&](int rc) {
    std::filesystem::remove(errorFile);
    return rc;
  };

  std::printf("Start-up: process spawn to the first painted main window, platform %s, %d runs each\n",
              platform != nullptr ? platform : "(Qt's default)", runs);

  // The first program run tells how many widgets the program builds; it also warms the caches,
  // as does one bare run, and neither is counted.
  const ProbeRun first = RunProbe(probe, {"--program"}, errorFile);
  if (!first.Result) {
    std::fprintf(stderr, "zorq_startup_bench: program probe failed: %s\n", first.Error.c_str());
    return finish(1);
  }
  const std::string firstStderr = ReadAll(errorFile);
  const long widgets = first.Result->Widgets;
  const std::vector<std::string> bareArgs{"--bare", std::to_string(widgets)};
  std::vector<Variant> variants{{"program", probe, {"--program"}, {}, {}, {}, true},
                                {"bare window", bareProbe, bareArgs, {}, {}, {}, true},
                                {"bare, linked", probe, bareArgs, {}, {}, {}, true}};
  for (std::size_t v = 1; v < variants.size(); ++v) {
    const ProbeRun warm = RunProbe(variants[v].Probe, variants[v].Args, errorFile);
    if (!warm.Result) {
      std::fprintf(stderr, "zorq_startup_bench: %s probe failed: %s\n", variants[v].Name, warm.Error.c_str());
      return finish(1);
    }
    if (warm.Result->Widgets != widgets) {
      std::fprintf(stderr, "zorq_startup_bench: the %s built %ld widgets, the program %ld\n",
                   variants[v].Name, warm.Result->Widgets, widgets);
      return finish(1);
    }
  }
  std::printf("  widgets: %ld in each (program: the main window's tree; bare: 1 window, 1 opaque "
              "panel in front, %ld labels, push buttons, line edits and group boxes in turn)\n",
              widgets, widgets - 2);
  if (!firstStderr.empty()) {
    std::printf("  the program probe wrote on stderr:\n");
    std::fputs(firstStderr.c_str(), stdout);
  }

  const std::string loadBefore = LoadAverage();
  for (int k = 0; k < runs; ++k) {
    for (Variant& variant : variants) {
      const ProbeRun run = RunProbe(variant.Probe, variant.Args, errorFile);
      if (!run.Result) {
        std::fprintf(stderr, "zorq_startup_bench: %s probe failed: %s\n", variant.Name, run.Error.c_str());
        return finish(1);
      }
      variant.Ms.push_back(run.Result->Ms);
      variant.RssKib.push_back(static_cast<double>(run.Result->PeakRssKib));
      variant.SettledKib.push_back(static_cast<double>(run.Result->SettledRssKib));
      variant.Sound = variant.Sound && run.Result->Sound;
    }
  }
  const std::string loadAfter = LoadAverage();

  std::printf("  %-14s %11s %6s %6s   %13s %6s %6s   %13s %6s %6s  %s\n", "", "time median", "min", "max",
              "peak RSS at paint", "min", "max", "RSS 1 s later", "min", "max", "sound module");
  for (const Variant& variant : variants) PrintRow(variant);
  const auto ratio = [&](const std::vector<double>& a, const std::vector<double>& b) {
    return Summarise(a).Median / Summarise(b).Median;
  };
  const double timeRatio = ratio(variants[0].Ms, variants[1].Ms);
  const double rssRatio = ratio(variants[0].RssKib, variants[1].RssKib);
  const double settledRatio = ratio(variants[0].SettledKib, variants[1].SettledKib);
  std::printf("  program / bare window: time %.2f x (target <= %.2f x: %s; %s before the runs, %s after)\n",
              timeRatio, TimeTarget, Verdict(timeRatio, TimeTarget).c_str(), loadBefore.c_str(), loadAfter.c_str());
  std::printf("  program / bare window: RSS 1 s after the first paint %.2f x (target <= %.2f x: %s; %s); "
              "peak RSS at the first paint %.2f x\n",
              settledRatio, MemoryTarget, Verdict(settledRatio, MemoryTarget).c_str(), loadAfter.c_str(), rssRatio);
  std::printf("  program / bare, linked: time %.2f x, RSS 1 s after %.2f x, peak RSS at the first paint %.2f x\n",
              ratio(variants[0].Ms, variants[2].Ms), ratio(variants[0].SettledKib, variants[2].SettledKib),
              ratio(variants[0].RssKib, variants[2].RssKib));
  return finish(0);
}
