#include "AnalystDesktop.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace zorq::platform {

bool MessagesGoToConsole() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool display = (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
  return ::isatty(STDERR_FILENO) == 1 || !display;
}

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
