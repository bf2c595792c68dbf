// Preloaded into zorq-results: its main sets the standard output's buffer once it has made
// itself private, so this stand-in for setvbuf prints whether the process is dumpable at that
// moment, then does what setvbuf does.
#include <dlfcn.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern "C" int setvbuf(FILE* stream, char* buffer, int mode, size_t size) {
  char line[32];
  std::snprintf(line, sizeof line, "dumpable %d\n", prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
  if (::write(STDOUT_FILENO, line, std::strlen(line)) < 0) return -1;
  using Setvbuf = int (*)(FILE*, char*, int, size_t);
  static const auto real = reinterpret_cast<Setvbuf>(dlsym(RTLD_NEXT, "setvbuf"));
  return real(stream, buffer, mode, size);
}
