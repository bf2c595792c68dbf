// Reads 32 hex digits from standard input and exits with 0 when they are the build's report
// key, 1 when not. Prints nothing.
#include <cstdio>
#include <string>

#include "ReportKey.h"

int main() {
  char hex[33] = {};
  if (std::fread(hex, 1, 32, stdin) != 32) return 1;
  const zorq::ReportKeyBytes key = zorq::ReportKey();
  std::string expected;
  for (int k = 0; k < 32; k += 2) {
    expected += static_cast<char>(std::stoi(std::string(hex + k, 2), nullptr, 16));
  }
  return expected == key.View() ? 0 : 1;
}
