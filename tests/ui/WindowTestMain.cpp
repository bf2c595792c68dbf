// Runs the window tests on the offscreen platform, with the application set up as the program
// sets it up.

#include <QApplication>

#include "WindowTexts.h"

int RunMainWindowTests(int argc, char** argv);
int RunTextAndWorkstationTests(int argc, char** argv);
int RunRosterWindowTests(int argc, char** argv);
int RunQtNoticesTests(int argc, char** argv);
int RunKeepingWorkTests(int argc, char** argv);
int RunScreenTests(int argc, char** argv);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setApplicationName(zorq::ui::texts::ApplicationTitle);
  QApplication::setStyle("Fusion");
  int failures = RunMainWindowTests(argc, argv);
  failures += RunTextAndWorkstationTests(argc, argv);
  failures += RunRosterWindowTests(argc, argv);
  failures += RunQtNoticesTests(argc, argv);
  failures += RunKeepingWorkTests(argc, argv);
  failures += RunScreenTests(argc, argv);
  return failures == 0 ? 0 : 1;
}
