// zorq-results: reads the stored results of ZORQ.Pair back, checks them and analyses them.

#include <cstdio>
#include <iostream>

#include "Commands.h"
#include "ProcessPrivacy.h"

int main(int argc, char** argv) {
  // The key passes through this process: no core file, and no debugger of the same user.
  zorq::platform::KeepProcessPrivate();
  // The experts' texts, a dozen kilobytes each, go out in large writes rather than two system
  // calls each. The two streams keep their order on one terminal: std::cerr, tied to std::cout,
  // flushes it before each error.
  static char output[1 << 16];
  std::setvbuf(stdout, output, _IOFBF, sizeof output);
  return zorq::results::RunResults(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
