// Start-up probe, run by zorq_startup_bench. It starts a window, and once the window's first
// painting pass is done it writes one line to stdout and leaves:
//   first-paint peak_rss_kib=<ru_maxrss> widgets=<count>
//
//   zorq_startup_probe --program   the real program start (RunProgram, the real workstation)
//   zorq_startup_probe --bare N    a bare Qt window of N plain child widgets, shown the same way
//
// zorq_startup_probe_bare is the same source built with ZORQ_BARE_PROBE_ONLY: the bare mode
// alone, linked with Qt Widgets and nothing else, so that its start loads only what a bare Qt
// window needs. The bare mode of zorq_startup_probe loads the program's libraries as well.
//
// The first paint is the first QEvent::Paint that reaches the main window or any widget in it:
// the program's window is covered by its opaque panels, so Qt paints those and never the window
// itself. The line is not written inside that event but from a queued call posted there, which
// runs once the whole painting pass (every widget due and the flush to the screen) has finished.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef ZORQ_BARE_PROBE_ONLY
#include "ProgramMain.h"
#include "ZORQPairEvalUnit.h"
#endif

namespace {

// The bare window has the main window's designed client size.
constexpr int BareWidth = 1024;
constexpr int BareHeight = 753;
#ifndef ZORQ_BARE_PROBE_ONLY
static_assert(BareWidth == zorq::ui::DesignedWidth && BareHeight == zorq::ui::DesignedHeight);
#endif

// A probe that has not seen its window painted by then has failed.
constexpr int PaintTimeoutMs = 30'000;

long PeakRssKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

// Every widget of `root`'s object tree, `root` included.
qsizetype WidgetsIn(const QWidget& root) { return root.findChildren<QWidget*>().size() + 1; }

// Watches a window and its widgets for the first paint event, then reports and ends the event
// loop.
class FirstPaintWatch final : public QObject {
 public:
  FirstPaintWatch(QWidget& window, qsizetype (*countWidgets)(QWidget&))
      : window_(window), countWidgets_(countWidgets) {
    qApp->installEventFilter(this);
    QTimer::singleShot(PaintTimeoutMs, this, [] {
      std::fprintf(stderr, "zorq_startup_probe: no paint of the main window within %d ms\n",
                   PaintTimeoutMs);
      QCoreApplication::exit(3);
    });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (seen_ || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window() == &window_) {
      seen_ = true;
      QMetaObject::invokeMethod(this, [this] { Report(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void Report() {
    const long peak = PeakRssKib();
    std::printf("first-paint peak_rss_kib=%ld widgets=%lld\n", peak,
                static_cast<long long>(countWidgets_(window_)));
    std::fflush(stdout);
    QCoreApplication::exit(0);
  }

  QWidget& window_;
  qsizetype (*countWidgets_)(QWidget&);
  bool seen_ = false;
};

#ifndef ZORQ_BARE_PROBE_ONLY
// What the real program built: the main window's tree, the About box's among it.
qsizetype ProgramWidgets(QWidget& window) { return WidgetsIn(window); }

FirstPaintWatch* programWatch = nullptr;

void OnProgramShown(zorq::ui::TForm1& form1) {
  programWatch = new FirstPaintWatch(form1, ProgramWidgets);
}

int RunProgramProbe(const char* argv0) {
  // Qt sees the program's own command line, without the probe's mode.
  int argc = 1;
  std::string name = argv0;
  char* argv[] = {name.data(), nullptr};
  const int rc = zorq::program::RunProgram(argc, argv, OnProgramShown);
  delete programWatch;
  return rc;
}
#endif

qsizetype BareWidgets(QWidget& window) { return WidgetsIn(window); }

// N direct children of the window, cycling through a label, a push button, a line edit and a
// group box, laid out in a grid over the designed client area.
int RunBareProbe(const char* argv0, int children) {
  int argc = 1;
  std::string name = argv0;
  char* argv[] = {name.data(), nullptr};
  QApplication application(argc, argv);
  QApplication::setStyle("Fusion");

  QWidget window;
  window.resize(BareWidth, BareHeight);
  constexpr int columns = 8;
  constexpr int cellWidth = BareWidth / columns;
  constexpr int cellHeight = 30;
  for (int k = 0; k < children; ++k) {
    const QString text = QStringLiteral("Item %1").arg(k + 1);
    QWidget* child = nullptr;
    switch (k % 4) {
      case 0: child = new QLabel(text, &window); break;
      case 1: child = new QPushButton(text, &window); break;
      case 2: child = new QLineEdit(text, &window); break;
      default: child = new QGroupBox(text, &window); break;
    }
    child->setGeometry((k % columns) * cellWidth + 4, (k / columns) * cellHeight + 4,
                       cellWidth - 8, cellHeight - 4);
  }

  // Shown as the program shows its window on this system: full screen over the whole screen.
  FirstPaintWatch watch(window, BareWidgets);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->geometry());
  window.showFullScreen();
  return QApplication::exec();
}

int Usage() {
#ifdef ZORQ_BARE_PROBE_ONLY
  std::fprintf(stderr, "usage: zorq_startup_probe_bare --bare N\n");
#else
  std::fprintf(stderr, "usage: zorq_startup_probe --program | --bare N\n");
#endif
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef ZORQ_BARE_PROBE_ONLY
  if (argc == 2 && std::strcmp(argv[1], "--program") == 0) return RunProgramProbe(argv[0]);
#endif
  if (argc == 3 && std::strcmp(argv[1], "--bare") == 0) {
    char* end = nullptr;
    const long children = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || children < 0 || children > 100'000) return Usage();
    return RunBareProbe(argv[0], static_cast<int>(children));
  }
  return Usage();
}
