#include "AnalystDesktop.h"

#include <spawn.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace zorq::platform {

bool HasConsoleReader() { return ::isatty(STDERR_FILENO) == 1; }

// xdg-open, the desktop's own choice of browser, found on the PATH; not waited for, as some
// browsers it starts stay in the foreground.
bool OpenInBrowser(const std::filesystem::path& page) {
  std::string file = page.string();
  char program[] = "xdg-open";
  char* argv[] = {program, file.data(), nullptr};
  pid_t child = 0;
  return ::posix_spawnp(&child, program, nullptr, nullptr, argv, environ) == 0;
}

}  // namespace zorq::platform
