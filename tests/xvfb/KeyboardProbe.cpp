// The real program, started as ZORQPairEval starts, for the keyboard check under a virtual X
// server (KeyboardLayout.sh). Once the main window is on screen it opens the About box through
// the system menu's entry, then reports on stdout, one line each, flushed at once:
//   shown                   the main window is on screen
//   focus <object name>     a control of the program took the keyboard focus
//   field <object name> <text, UTF-8>   for both identification fields, as the program ends
// The keys themselves come from outside, through the X server.
// `zorq_keyboard_probe --group` prints the X keyboard group locked now, and nothing else runs.

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "ProgramMain.h"
#include "WindowTexts.h"
#include "ZORQPairEvalUnit.h"

// Last: Xlib's macros (None, Bool ...) would clash with the program's names.
#include <X11/XKBlib.h>

namespace {

void Report(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

void OnShown(zorq::ui::TForm1& form1) {
  QObject::connect(qApp, &QApplication::focusChanged, &form1, [](QWidget*, QWidget* now) {
    if (now != nullptr) Report("focus " + now->objectName());
  });
  QObject::connect(qApp, &QApplication::aboutToQuit, &form1, [&form1] {
    for (const char* name : {"EditExpertCode", "EditExpertName"}) {
      const auto* field = form1.findChild<QLineEdit*>(name);
      Report(QString("field %1 %2").arg(name, field != nullptr ? field->text() : "(none)"));
    }
  });
  // The About box opens as the operator's menu choice opens it, once the window is up.
  QTimer::singleShot(300, &form1, [&form1] {
    Report("shown");
    const auto* menu = form1.findChild<QMenu*>("SystemMenu");
    if (menu == nullptr) return;
    for (QAction* action : menu->actions()) {
      if (action->text() == zorq::ui::texts::AboutEntry) action->trigger();
    }
  });
}

}  // namespace

// The locked group of the display, or -1 when there is none to ask.
int LockedGroup() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return -1;
  XkbStateRec state{};
  const int group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.locked_group : -1;
  XCloseDisplay(display);
  return group;
}

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--group") == 0) {
    std::printf("%d\n", LockedGroup());
    return 0;
  }
  return zorq::program::RunProgram(argc, argv, OnShown);
}
