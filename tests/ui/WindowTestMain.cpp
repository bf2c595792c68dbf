// Runs the window tests on the offscreen platform, with the application set up as the program
// sets it up. Each test class has its run function in the table; `--class Name` runs that one
// class alone, and the arguments after it go to Qt Test (a test function's name, -v2, ...).

#include <QApplication>

#include <cstdio>
#include <cstring>

#include "WindowTexts.h"

int RunStartAndSystemMenuTests(int argc, char** argv);
int RunGateAndIdentificationTests(int argc, char** argv);
int RunKeysTests(int argc, char** argv);
int RunComparingAndFinishTests(int argc, char** argv);
int RunStoringTests(int argc, char** argv);
int RunTextAndWorkstationTests(int argc, char** argv);
int RunRosterWindowTests(int argc, char** argv);
int RunQtNoticesTests(int argc, char** argv);
int RunKeepingWorkTests(int argc, char** argv);
int RunScreenTests(int argc, char** argv);

namespace {

struct TestClass {
  const char* Name;
  int (*Run)(int argc, char** argv);
};

constexpr TestClass TestClasses[] = {
    {"StartAndSystemMenu", RunStartAndSystemMenuTests},
    {"GateAndIdentification", RunGateAndIdentificationTests},
    {"Keys", RunKeysTests},
    {"ComparingAndFinish", RunComparingAndFinishTests},
    {"Storing", RunStoringTests},
    {"TextAndWorkstation", RunTextAndWorkstationTests},
    {"RosterWindow", RunRosterWindowTests},
    {"QtNotices", RunQtNoticesTests},
    {"KeepingWork", RunKeepingWorkTests},
    {"Screen", RunScreenTests},
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setApplicationName(zorq::ui::texts::ApplicationTitle);
  QApplication::setStyle("Fusion");
  if (argc >= 3 && std::strcmp(argv[1], "--class") == 0) {
    for (const TestClass& test : TestClasses) {
      if (std::strcmp(test.Name, argv[2]) != 0) continue;
      // Qt Test sees the program's name and what follows the class.
      argv[2] = argv[0];
      return test.Run(argc - 2, argv + 2) == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "no test class %s\n", argv[2]);
    return 2;
  }
  int failures = 0;
  for (const TestClass& test : TestClasses) failures += test.Run(argc, argv);
  return failures == 0 ? 0 : 1;
}
