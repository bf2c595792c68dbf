#include "ProgramConsole.h"

#include <cstdio>
#include <iostream>

namespace zorq::platform {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

ConsoleStreams Utf8Console() {
  // Long texts go out in large writes rather than two system calls each; std::cerr, tied to
  // std::cout, flushes it before each error.
  static char output[1 << 16];
  std::setvbuf(stdout, output, _IOFBF, sizeof output);
  return {std::cout, std::cerr};
}

}  // namespace zorq::platform
