// The pair step over a 255-name assessment, driven as the expert drives it: a click on one of
// the check buttons, then Enter. One step is timed from just before the Enter key until the next
// pair is on screen: the key is handled, and QCoreApplication::processEvents() has run the
// update request the key left behind, which paints what changed and flushes it to the screen.
// That is what the event loop does after the key; a synchronous repaint() would instead paint
// the whole window, more than the program really does per step. Each step is timed by the wall
// clock and by the thread's CPU time (CLOCK_THREAD_CPUTIME_ID), which the machine's load moves
// much less.
//
// The window runs on the real workstation of this system, with the sound module (and so Qt
// Multimedia) loaded by the start sound, as in the program. Beside it, in the same process, a
// bare window with the same pair controls (two name boxes, two check buttons, Continue, a status
// bar of two panels, in the window's fonts and texts) is driven the same way, each click and
// Enter setting the texts plainly; the two run in interleaved blocks of pairs, and the window's
// step is compared with the bare one's.
//
// Memory is read every 256 pairs; the window grows when the median of the readings in the run's
// last quarter is above the median of those in its second quarter (the first quarter fills Qt's
// caches). A leak of any rate moves the median; a single page taken once does not.
//
// The Enter that follows the last pair finishes the assessment; it is timed on its own.
//
// Each Continue writes its choice to the journal, as in the program; with --no-journal the
// journal's creation is refused, so that the assessment goes on unprotected, as it does when the
// journal cannot be made (the one error box that says so is expected then), and the two runs
// give the step with the journal beside the step without it.
//
//   zorq_pair_step_bench [--names N] [--no-journal]   N: 3 to 255 names (255 by default)
// QT_QPA_PLATFORM is offscreen unless set (xcb: on the X display in DISPLAY).

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <numeric>
#include <vector>

#include "About.h"
#include "Assessment.h"
#include "FixedCalendar.h"
#include "JournalFile.h"
#include "Fonts.h"
#include "PathText.h"
#include "Readings.h"
#include "RecordingErrorBox.h"
#include "RecordingQuestionBox.h"
#include "Resource.h"
#include "SoundModule.h"
#include "SystemWorkstation.h"
#include "WindowRig.h"
#include "WindowTexts.h"
#include "WindowWiring.h"
#include "ZORQPairEvalUnit.h"

namespace {

using Clock = std::chrono::steady_clock;

// The roster size; --names N takes a smaller one, for looking into a run under a profiler.
int RosterNames = 255;

long RssKib() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double ThreadCpuUs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

using zorq::bench::LoadAverage;

struct Figures {
  double Median = 0, P99 = 0, Max = 0;
};

Figures FiguresOf(std::vector<double> values) {
  Figures f;
  if (values.empty()) return f;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  f.Median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  f.P99 = values[std::min(n - 1, static_cast<std::size_t>(0.99 * static_cast<double>(n)))];
  f.Max = values.back();
  return f;
}

double MedianOf(std::vector<double> values) { return FiguresOf(std::move(values)).Median; }

// The same pair controls as the window's, with nothing behind them: a click shows the hint
// after a choice, Enter the next two names and the count it was given (the window's own, so that
// both paint the same changes) and the hint for the next pair.
class BarePairWindow final : public QWidget {
 public:
  BarePairWindow() {
    resize(zorq::ui::DesignedWidth, zorq::ui::DesignedHeight);
    setFont(zorq::ui::PixelFont("MS Sans Serif", 11));
    setAutoFillBackground(true);
    auto* box = new QGroupBox(this);
    box->setGeometry(8, 432, 1008, 201);
    group_ = new QButtonGroup(this);
    for (int k = 0; k < 2; ++k) {
      auto* name = new QLineEdit(box);
      name->setGeometry(k == 0 ? 24 : 605, 52, 377, 40);
      name->setFont(zorq::ui::PointFont("Times New Roman", 16, true));
      name->setAlignment(Qt::AlignCenter);
      name->setReadOnly(true);
      name->setFocusPolicy(Qt::NoFocus);
      Names[k] = name;
      auto* check = new QToolButton(box);
      check->setGeometry(k == 0 ? 192 : 775, 133, 40, 36);
      check->setCheckable(true);
      check->setFocusPolicy(Qt::NoFocus);
      check->setIconSize(QSize(30, 20));
      check->setIcon(unchecked_);
      group_->addButton(check);
      connect(check, &QToolButton::clicked, this, [this, check] {
        for (QAbstractButton* b : group_->buttons()) b->setIcon(b == check ? checked_ : unchecked_);
        panels_[1]->setText(zorq::ui::texts::HintAfterChoice);
      });
      Checks[k] = check;
    }
    Continue = new QPushButton(zorq::ui::texts::ContinueButton, this);
    Continue->setGeometry(400, 666, 222, 32);
    Continue->setFont(zorq::ui::PixelFont("MS Sans Serif", 16, true));
    connect(Continue, &QPushButton::clicked, this, [this] { Next(); });
    auto* bar = new QStatusBar(this);
    bar->setSizeGripEnabled(false);
    bar->setFont(zorq::ui::PixelFont("Times New Roman", 17));
    bar->setGeometry(0, height() - 22, width(), 22);
    for (int k = 0; k < 2; ++k) {
      panels_[k] = new QLabel(bar);
      panels_[k]->setAlignment(Qt::AlignCenter);
      panels_[k]->setFrameShape(QFrame::Panel);
      panels_[k]->setFrameShadow(QFrame::Sunken);
    }
    panels_[0]->setGeometry(0, 0, 150, 22);
    panels_[1]->setGeometry(152, 0, width() - 152, 22);
    Next();
    Continue->setFocus();
  }

  int Pair() const { return pair_; }

  // What the next Enter shows: the two names and the count.
  void SetNext(const std::array<QString, 3>& texts) { next_ = texts; }

  void Next() {
    ++pair_;
    Names[0]->setText(next_[0]);
    Names[1]->setText(next_[1]);
    panels_[0]->setText(next_[2]);
    panels_[1]->setText(zorq::ui::texts::HintNextPair);
    group_->setExclusive(false);
    for (QToolButton* check : Checks) {
      check->setChecked(false);
      check->setIcon(unchecked_);
    }
    group_->setExclusive(true);
  }

  std::array<QLineEdit*, 2> Names{};
  std::array<QToolButton*, 2> Checks{};
  QPushButton* Continue = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      Next();
      return;
    }
    QWidget::keyPressEvent(event);
  }

 private:
  QButtonGroup* group_ = nullptr;
  QLabel* panels_[2] = {};
  const QIcon checked_ = zorq::resources::LoadGlyph("CHECKBOX");
  const QIcon unchecked_ = zorq::resources::LoadGlyph("UNCHECKBOX");
  int pair_ = 0;
  std::array<QString, 3> next_;
};

QString NameAt(int position) { return QStringLiteral("Сотрудник %1").arg(position, 3, 10, QChar(u'0')); }

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
  long Paints = 0;
};

// The widget the keyboard reaches: the focused control, else the window.
QWidget* KeyTarget(QWidget& window) {
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && focus->window() == &window ? focus : &window;
}

int Fail(const char* what) {
  std::fprintf(stderr, "zorq_pair_step_bench: %s\n", what);
  return 1;
}

// One side's steps: wall and thread CPU time of each, in storage filled before the run, so that
// its pages do not count as growth.
struct Steps {
  explicit Steps(int capacity)
      : WallUs(static_cast<std::size_t>(capacity), 0.0), CpuUs(static_cast<std::size_t>(capacity), 0.0) {}
  void Add(double wallUs, double cpuUs) {
    if (Count == WallUs.size()) return;
    WallUs[Count] = wallUs;
    CpuUs[Count] = cpuUs;
    ++Count;
  }
  std::vector<double> Wall() const { return {WallUs.begin(), WallUs.begin() + static_cast<std::ptrdiff_t>(Count)}; }
  std::vector<double> Cpu() const { return {CpuUs.begin(), CpuUs.begin() + static_cast<std::ptrdiff_t>(Count)}; }
  std::vector<double> WallUs, CpuUs;
  std::size_t Count = 0;
};

// Makes `window` the active window, its focused control the one the keys reach.
void ToFront(QWidget& window) {
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) window.raise();
  QApplication::setActiveWindow(&window);
  window.activateWindow();
  QCoreApplication::processEvents();
}

// Clicks check button `which`, then times Enter on `window` until what it changed is on screen.
void Step(QWidget& window, QToolButton* check, Steps& steps) {
  QTest::mouseClick(check, Qt::LeftButton);
  QCoreApplication::processEvents();
  const double cpuStart = ThreadCpuUs();
  const auto start = Clock::now();
  QTest::keyClick(KeyTarget(window), Qt::Key_Return);
  QCoreApplication::processEvents();
  const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  const double cpuUs = ThreadCpuUs() - cpuStart;
  steps.Add(us, cpuUs);
}

constexpr double StepTarget = 1.15;
// Pairs in a block; the window and the bare window take turns, block by block.
constexpr int BlockPairs = 512;
constexpr int RssEvery = 256;

}  // namespace

// The system's file operations, the journal's creation refused.
class NoJournalFiles final : public zorq::platform::JournalFileStoreOver {
 public:
  NoJournalFiles() : JournalFileStoreOver(zorq::platform::SystemJournalFileStore()) {}
  std::error_code CreateNew(const std::filesystem::path& path, zorq::platform::FileHandle& file) override {
    if (path.extension() == ".journal") return std::make_error_code(std::errc::permission_denied);
    return JournalFileStoreOver::CreateNew(path, file);
  }
  std::error_code OpenToContinue(const std::filesystem::path& path, std::uint64_t size,
                                 zorq::platform::FileHandle& file) override {
    return zorq::platform::SystemJournalFileStore().OpenToContinue(path, size, file);
  }
  std::error_code Lock(zorq::platform::FileHandle file) override {
    return zorq::platform::SystemJournalFileStore().Lock(file);
  }
  bool InUse(const std::filesystem::path& path) override { return zorq::platform::SystemJournalFileStore().InUse(path); }
};

int main(int argc, char** argv) {
  bool journal = true;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--names") == 0 && k + 1 < argc) {
      RosterNames = std::atoi(argv[++k]);
      if (RosterNames < 3 || RosterNames > 255) return Fail("--names takes 3 to 255");
    } else if (std::strcmp(argv[k], "--no-journal") == 0) {
      journal = false;
    } else {
      return Fail("usage: zorq_pair_step_bench [--names N] [--no-journal]");
    }
  }
  argc = 1;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setStyle("Fusion");

  QStringList roster{QStringLiteral("Кто из сотрудников отдела эффективнее выполняет свою работу?")};
  for (int k = 1; k <= RosterNames; ++k) roster.append(NameAt(k));
  QTemporaryDir folder;
  if (!folder.isValid()) return Fail("cannot make the program folder");
  zorq::test::WriteRoster(folder.path(), roster);
  // The real workstation, as the program makes it; the calendar gives the start and the finish.
  const std::unique_ptr<zorq::platform::Workstation> workstation = zorq::platform::MakeWorkstation();
  zorq::test::RecordingErrorBox errors;
  zorq::test::RecordingQuestionBox questions;
  zorq::test::FixedCalendar calendar({zorq::test::At(2026, 12, 22, 9, 0, 0), zorq::test::At(2026, 12, 22, 10, 0, 0)});
  NoJournalFiles noJournal;
  zorq::program::Assessment assessment(*workstation, calendar, zorq::ui::TextToPath(folder.path()),
                                       journal ? zorq::platform::SystemJournalFileStore() : noJournal);
  zorq::ui::TForm1 form1(*workstation, errors, questions, assessment.session);
  zorq::ui::TAboutBox aboutBox(&form1);
  zorq::ui::ConnectWindows(form1, aboutBox);
  form1.ShowOnWorkstation();
  if (!QTest::qWaitForWindowExposed(&form1)) return Fail("the main window was never exposed");
  // The start sound loads the sound module a tenth of a second after the window appears.
  QTest::qWait(500);

  // The gate: About box, OK, the expert's code and name, Enter.
  form1.WMSysCommand(zorq::ui::AboutCommand);
  if (!QTest::qWaitForWindowExposed(&aboutBox)) return Fail("the About box was never exposed");
  QTest::mouseClick(aboutBox.OKButton, Qt::LeftButton);
  QCoreApplication::processEvents();
  if (form1.Tag() != int(zorq::AssessmentState::Identification)) {
    return Fail("the roster did not load at the About box's OK");
  }
  QTest::keyClicks(form1.EditExpertCode, "E-017");
  QTest::keyClicks(form1.EditExpertName, "Bench Expert");
  QTest::keyClick(KeyTarget(form1), Qt::Key_Return);
  QCoreApplication::processEvents();
  if (form1.Tag() != int(zorq::AssessmentState::Comparing)) return Fail("Enter did not start the assessment");
  const std::filesystem::path journalPath = form1.JournalPath();
  if (journal == journalPath.empty()) return Fail(journal ? "no journal was opened" : "a journal was opened");
  std::printf("%s\n", journal ? "with the journal: each Continue writes its choice to it"
                              : "without the journal (its creation refused)");

  BarePairWindow bare;
  bare.SetNext({form1.NameBoxes[0]->text(), form1.NameBoxes[1]->text(), form1.StatusText(0)});
  bare.Next();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) bare.setGeometry(screen->geometry());
  bare.showFullScreen();
  if (!QTest::qWaitForWindowExposed(&bare)) return Fail("the bare window was never exposed");
  ToFront(form1);

  const int pairs = form1.Record().PairCount;
  const bool sound = zorq::bench::MappedIntoThisProcess(SoundModuleFile);
  std::printf("Pair step: %d names, %d pairs, platform %s, sound module %s, %s\n", RosterNames, pairs,
              qgetenv("QT_QPA_PLATFORM").constData(), sound ? "loaded" : "NOT loaded", LoadAverage().c_str());

  // Consecutive pairs differ in at least one person, so a step paints at least one name box.
  PaintCounter nameBoxes;
  form1.NameBoxes[0]->installEventFilter(&nameBoxes);
  form1.NameBoxes[1]->installEventFilter(&nameBoxes);

  // The harness's own storage is allocated and touched before the first reading of the
  // memory, so that its pages do not count as the program's growth.
  Steps program(pairs), plain(pairs);
  std::vector<std::pair<int, long>> rssTrace(static_cast<std::size_t>(pairs / RssEvery + 3), {0, 0L});
  rssTrace.clear();
  // What the window showed at each step of a block, replayed by the bare window.
  std::vector<std::array<QString, 3>> shown(static_cast<std::size_t>(BlockPairs));
  const long rssStart = RssKib();
  rssTrace.emplace_back(0, rssStart);
  std::uint32_t random = 20261222;  // which button: xorshift, the same sequence on every run
  long notPainted = 0;
  long wrongPair = 0;
  long rssEnd = 0;
  double finishUs = 0;
  const std::string loadBefore = LoadAverage();

  for (int pair = 0; pair < pairs; ++pair) {
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    const bool last = pair + 1 == pairs;
    if (last) {
      rssEnd = RssKib();
      QTest::mouseClick(form1.CheckButtons[random & 1u], Qt::LeftButton);
      QCoreApplication::processEvents();
      const auto start = Clock::now();
      QTest::keyClick(KeyTarget(form1), Qt::Key_Return);
      QCoreApplication::processEvents();
      finishUs = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      break;
    }
    const long paintsBefore = nameBoxes.Paints;
    Step(form1, form1.CheckButtons[random & 1u], program);
    if (nameBoxes.Paints == paintsBefore) ++notPainted;
    const auto& record = form1.Record();
    if (record.PairIndex != pair + 1 || form1.NameBoxes[0]->text() != NameAt(record.LeftIndex) ||
        form1.NameBoxes[1]->text() != NameAt(record.RightIndex)) {
      ++wrongPair;
    }
    shown[static_cast<std::size_t>(pair % BlockPairs)] = {form1.NameBoxes[0]->text(), form1.NameBoxes[1]->text(),
                                                          form1.StatusText(0)};
    if ((pair + 1) % RssEvery == 0) rssTrace.emplace_back(pair + 1, RssKib());
    // At the end of each block the bare window takes as many steps, in front.
    if ((pair + 1) % BlockPairs == 0 || pair + 2 == pairs) {
      const int block = (pair + 1) % BlockPairs == 0 ? BlockPairs : (pair + 1) % BlockPairs;
      ToFront(bare);
      for (int k = 0; k < block; ++k) {
        bare.SetNext(shown[static_cast<std::size_t>(k)]);
        Step(bare, bare.Checks[(random >> (k % 16)) & 1u], plain);
      }
      ToFront(form1);
    }
  }
  rssTrace.emplace_back(pairs - 1, rssEnd);
  const std::string loadAfter = LoadAverage();
  // The bare window started at its first pair and went on one pair a step.
  if (bare.Pair() != 2 + static_cast<int>(plain.Count)) return Fail("the bare window missed steps");

  const std::size_t n = program.Count;
  if (n == 0 || plain.Count == 0) return Fail("no pair step was timed");
  const std::vector<double> programWall = program.Wall();
  const Figures wall = FiguresOf(programWall), cpu = FiguresOf(program.Cpu());
  const Figures bareWall = FiguresOf(plain.Wall()), bareCpu = FiguresOf(plain.Cpu());
  const double mean = std::accumulate(programWall.begin(), programWall.end(), 0.0) / static_cast<double>(n);

  std::printf("  steps to the next pair: %zu; painted the new pair: %zu; showed the right pair: %zu\n", n,
              n - static_cast<std::size_t>(notPainted), n - static_cast<std::size_t>(wrongPair));
  std::printf("  %-28s %10s %10s %10s   %10s %10s %10s\n", "", "wall med", "p99", "max", "CPU med", "p99", "max");
  std::printf("  %-28s %7.1f us %7.1f us %7.1f us   %7.1f us %7.1f us %7.1f us\n", "window", wall.Median,
              wall.P99, wall.Max, cpu.Median, cpu.P99, cpu.Max);
  std::printf("  %-28s %7.1f us %7.1f us %7.1f us   %7.1f us %7.1f us %7.1f us\n", "bare window, same controls",
              bareWall.Median, bareWall.P99, bareWall.Max, bareCpu.Median, bareCpu.P99, bareCpu.Max);
  const double wallRatio = wall.Median / bareWall.Median;
  const double cpuRatio = cpu.Median / bareCpu.Median;
  std::printf("  window / bare: wall %.2f x (target <= %.2f x: %s), thread CPU %.2f x (target <= %.2f x: %s); "
              "%s before, %s after\n",
              wallRatio, StepTarget, wallRatio <= StepTarget ? "met" : "missed", cpuRatio, StepTarget,
              cpuRatio <= StepTarget ? "met" : "missed", loadBefore.c_str(), loadAfter.c_str());
  std::printf("  window step: median %.1f us, mean %.1f us, p99 %.1f us (target: median under 1000 us: %s)\n",
              wall.Median, mean, wall.P99, wall.Median < 1000.0 ? "met" : "missed");
  std::printf("  finishing step (last Enter: report, cipher, store): %.1f us\n", finishUs);

  // Growth: the run's second quarter against its last.
  std::vector<double> second, lastQuarter;
  for (const auto& [done, kib] : rssTrace) {
    if (done >= pairs / 4 && done < pairs / 2) second.push_back(static_cast<double>(kib));
    if (done >= pairs - pairs / 4) lastQuarter.push_back(static_cast<double>(kib));
  }
  std::printf("  RSS:");
  for (std::size_t k = 0; k < rssTrace.size(); k += std::max<std::size_t>(1, rssTrace.size() / 8)) {
    std::printf(" %d pairs %ld KiB;", rssTrace[k].first, rssTrace[k].second);
  }
  std::printf(" %d pairs %ld KiB\n", rssTrace.back().first, rssTrace.back().second);
  if (second.empty() || lastQuarter.empty()) {
    std::printf("  growth: too few pairs to judge (a reading every %d pairs)\n", RssEvery);
  } else {
    const double secondMedian = MedianOf(second), lastMedian = MedianOf(lastQuarter);
    std::printf("  RSS at the first pair %ld KiB; median of the readings in the second quarter %.0f KiB (highest "
                "%.0f), in the last quarter %.0f KiB (highest %.0f): growth %+.0f KiB (target: no growth, the "
                "last quarter's median not above the second's: %s)\n",
                rssStart, secondMedian, *std::max_element(second.begin(), second.end()), lastMedian,
                *std::max_element(lastQuarter.begin(), lastQuarter.end()), lastMedian - secondMedian,
                lastMedian <= secondMedian ? "met" : "missed");
  }

  const bool finished = form1.Tag() == int(zorq::AssessmentState::Finished);
  const auto& stored = form1.StoredResult();
  std::error_code ec;
  const bool storedExists = !stored.empty() && std::filesystem::is_regular_file(stored, ec);
  std::printf("  after the last Enter: Tag %d (%s), stored result %s (%s), %lld error message(s)\n",
              form1.Tag(), finished ? "finished" : "NOT finished",
              stored.empty() ? "(none)" : stored.filename().string().c_str(),
              storedExists ? "exists" : "MISSING", static_cast<long long>(errors.Messages.size()));
  for (const QString& message : errors.Messages) std::printf("    error box: %s\n", qPrintable(message));
  const bool journalLeft = journal && std::filesystem::exists(journalPath, ec);
  if (journal) std::printf("  journal %s\n", journalLeft ? "STILL THERE after storing" : "removed after storing");
  return finished && storedExists && !journalLeft && notPainted == 0 && wrongPair == 0 ? 0 : 1;
}
