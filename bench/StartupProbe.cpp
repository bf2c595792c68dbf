// Start-up probe, run by zorq_startup_bench. It starts a window, and once the window's first
// painting pass is done it writes one line to stdout; one second later it writes a second line
// and leaves:
//   first-paint peak_rss_kib=<ru_maxrss> widgets=<count>
//   settled rss_kib=<VmRSS> peak_rss_kib=<ru_maxrss> sound=<1 when the sound module loaded>
//
//   zorq_startup_probe --program   the real program start (RunProgram, the real workstation)
//   zorq_startup_probe --bare N    a bare Qt window of N widgets, shown the same way
//
// zorq_startup_probe_bare is the same source built with ZORQ_BARE_PROBE_ONLY: the bare mode
// alone, linked with Qt Widgets and nothing else, so that its start loads only what a bare Qt
// window needs. The bare mode of zorq_startup_probe loads the program's libraries as well.
//
// The bare window paints what the program paints at its first frame: its widgets lie under one
// opaque empty panel that fills the window, as the program's controls lie under its front panel.
// Like the program, it loads the sound module beside it a tenth of a second after the window
// appears and plays a short wave, so that the second line compares like with like.
//
// The first paint is the first QEvent::Paint that reaches the main window or any widget in it:
// the program's window is covered by its opaque panels, so Qt paints those and never the window
// itself. The line is not written inside that event but from a queued call posted there, which
// runs once the whole painting pass (every widget due and the flush to the screen) has finished.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLibrary>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <sys/resource.h>

#include <fstream>
#include <memory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Readings.h"
#include "SoundModule.h"
#include "SoundQueue.h"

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
// The second reading, after the sound module has loaded.
constexpr int SettledAfterMs = 1000;
long PeakRssKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

// The resident memory now, from /proc/self/status.
long RssKib() {
  std::ifstream status("/proc/self/status");
  std::string word;
  long kib = 0;
  while (status >> word) {
    if (word == "VmRSS:") {
      status >> kib;
      break;
    }
  }
  return kib;
}

// Every widget of `root`'s object tree, `root` included.
qsizetype WidgetsIn(const QWidget& root) { return root.findChildren<QWidget*>().size() + 1; }

// Watches a window and its widgets for the first paint event, then reports and ends the event
// loop.
class FirstPaintWatch final : public QObject {
 public:
  explicit FirstPaintWatch(QWidget& window) : window_(window) {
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
                static_cast<long long>(WidgetsIn(window_)));
    std::fflush(stdout);
    QTimer::singleShot(SettledAfterMs, this, [] {
      std::printf("settled rss_kib=%ld peak_rss_kib=%ld sound=%d\n", RssKib(), PeakRssKib(),
                  zorq::bench::MappedIntoThisProcess(SoundModuleFile) ? 1 : 0);
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
  }

  QWidget& window_;
  bool seen_ = false;
};

#ifndef ZORQ_BARE_PROBE_ONLY
FirstPaintWatch* programWatch = nullptr;

void OnProgramShown(zorq::ui::TForm1& form1) {
  programWatch = new FirstPaintWatch(form1);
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

// A wave of a tenth of a second of silence, 8 kHz, 8 bits, mono, in a temporary file.
std::unique_ptr<QTemporaryFile> SilentWave() {
  auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/zorq_probe_XXXXXX.wav");
  if (!file->open()) return nullptr;
  const auto put32 = [&](quint32 v) { file->write(reinterpret_cast<const char*>(&v), 4); };
  const auto put16 = [&](quint16 v) { file->write(reinterpret_cast<const char*>(&v), 2); };
  constexpr quint32 samples = 800;
  file->write("RIFF");
  put32(36 + samples);
  file->write("WAVEfmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(8000);
  put32(8000);
  put16(1);
  put16(8);
  file->write("data");
  put32(samples);
  file->write(QByteArray(samples, char(0x80)));
  file->flush();
  return file;
}

// Loads the sound module beside the probe, as the program's sound queue does, and plays a wave.
class BareSound final : public QObject {
 public:
  void Start() {
    const QString path = QCoreApplication::applicationDirPath() + "/" + SoundModuleFile;
    QLibrary module(path);
    const auto make = reinterpret_cast<zorq::platform::SoundPlayer* (*)()>(module.resolve(SoundPlayerEntry));
    if (make == nullptr) return;
    player_.reset(make());
    wave_ = SilentWave();
    if (wave_ != nullptr) player_->Play(QUrl::fromLocalFile(wave_->fileName()));
  }

 private:
  std::unique_ptr<zorq::platform::SoundPlayer> player_;
  std::unique_ptr<QTemporaryFile> wave_;
};

// N widgets: N - 2 children of the window, cycling through a label, a push button, a line edit
// and a group box, laid out in a grid over the designed client area, and in front of them one
// opaque empty panel over the whole window, which is all that the first frame shows.
int RunBareProbe(const char* argv0, int widgets) {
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
  const int children = std::max(0, widgets - 2);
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
  auto* front = new QFrame(&window);
  front->setFrameShape(QFrame::NoFrame);
  front->setAutoFillBackground(true);

  BareSound sound;
  QTimer::singleShot(0, &window, [&] {
    // Started from the event loop, once the window is shown, as the program's queue starts.
    QTimer::singleShot(zorq::platform::SoundQueue::AfterShownMs, &window, [&] { sound.Start(); });
  });

  // Shown as the program shows its window on this system: full screen over the whole screen.
  FirstPaintWatch watch(window);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->geometry());
  front->setGeometry(window.rect());
  front->raise();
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
    const long widgets = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || widgets < 2 || widgets > 100'000) return Usage();
    return RunBareProbe(argv[0], static_cast<int>(widgets));
  }
  return Usage();
}
