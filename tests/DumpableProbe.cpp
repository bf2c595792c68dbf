// Preloaded into the program, stands in for QApplication::exec: prints whether the process is
// dumpable at the moment its message loop would start, and lets the program end at once.
#include <sys/prctl.h>

#include <cstdio>

// Only the name matters: the program calls QApplication::exec() through the dynamic linker,
// which finds this definition first.
class QApplication {
 public:
  static int exec();
};

int QApplication::exec() {
  std::printf("dumpable %d\n", prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
  std::fflush(stdout);
  return 0;
}
