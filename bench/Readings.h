#pragma once
// Readings of the machine and of the bench's own process that the benches print beside their
// figures. Linux only, as the benches are.

#include <fstream>
#include <string>
#include <string_view>

namespace zorq::bench {

// The load averages over 1, 5 and 15 minutes as /proc/loadavg gives them, or "unknown".
inline std::string LoadAverages() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return file ? one + " " + five + " " + fifteen : "unknown";
}

// The same, as the benches print it beside a figure: "load 0.52 1.05 1.43".
inline std::string LoadAverage() { return "load " + LoadAverages(); }

// Whether a file whose path holds `name` is mapped into this process (a loaded library).
inline bool MappedIntoThisProcess(std::string_view name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

}  // namespace zorq::bench
