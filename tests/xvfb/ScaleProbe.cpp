// The real program, started as ZORQPairEval starts, for the scaling check under a virtual X
// server (Scaling.sh). Once the main window is on screen it prints one line and ends:
//   scale <factor> screen <width>x<height> continue <x>,<y> <width>x<height>
// the window's scale factor, its screen's size and the Continue button's place on it, both in
// pixels of that factor.

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "ProgramMain.h"
#include "ZORQPairEvalUnit.h"

namespace {

void OnShown(zorq::ui::TForm1& form1) {
  QTimer::singleShot(300, &form1, [&form1] {
    const auto* button = form1.findChild<QPushButton*>("bbContinue");
    const QRect screen = form1.screen()->geometry();
    const QPoint place = button != nullptr ? button->mapToGlobal(QPoint(0, 0)) : QPoint(-1, -1);
    const QSize size = button != nullptr ? button->size() : QSize();
    std::printf("scale %g screen %dx%d continue %d,%d %dx%d\n", form1.devicePixelRatio(), screen.width(),
                screen.height(), place.x(), place.y(), size.width(), size.height());
    std::fflush(stdout);
    QApplication::exit(0);
  });
}

}  // namespace

int main(int argc, char** argv) { return zorq::program::RunProgram(argc, argv, OnShown); }
