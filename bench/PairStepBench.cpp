// The pair step over a 255-name assessment, driven as the expert drives it: a click on one of
// the check buttons, then Enter. One step is timed from just before the Enter key until the next
// pair is on screen: the key is handled, and QCoreApplication::processEvents() has run the
// update request the key left behind, which paints what changed and flushes it to the screen.
// That is what the event loop does after the key; a synchronous repaint() would instead paint
// the whole window, more than the program really does per step.
//
// The Enter that follows the last pair finishes the assessment; it is timed on its own.
//
// The walk runs twice: with the journal, each Continue writing its choice to it, and without,
// the journal's creation refused so that the assessment goes on unprotected, as it does when
// the journal cannot be made (the one error box that says so is expected there).

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numeric>
#include <vector>

#include "WindowRig.h"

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
  return focus != nullptr ? focus : &window;
}

int Fail(const char* what) {
  std::fprintf(stderr, "zorq_pair_step_bench: %s\n", what);
  return 1;
}

// The system's file operations, the journal's creation refused.
class NoJournalFiles final : public zorq::platform::JournalFileStore {
 public:
  std::error_code CreateNew(const std::filesystem::path& path, zorq::platform::FileHandle& file) override {
    if (path.extension() == ".journal") return std::make_error_code(std::errc::permission_denied);
    return system_.CreateNew(path, file);
  }
  std::error_code OpenToContinue(const std::filesystem::path& path, std::uint64_t size,
                                 zorq::platform::FileHandle& file) override {
    return system_.OpenToContinue(path, size, file);
  }
  std::error_code Write(zorq::platform::FileHandle file, std::string_view data, std::size_t& written) override {
    return system_.Write(file, data, written);
  }
  std::error_code Sync(zorq::platform::FileHandle file) override { return system_.Sync(file); }
  std::error_code Close(zorq::platform::FileHandle file) override { return system_.Close(file); }
  std::error_code Link(const std::filesystem::path& existing, const std::filesystem::path& name) override {
    return system_.Link(existing, name);
  }
  std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return system_.RenameNoReplace(from, to);
  }
  std::error_code Remove(const std::filesystem::path& path) override { return system_.Remove(path); }
  void SyncFolder(const std::filesystem::path& folder) override { system_.SyncFolder(folder); }

 private:
  zorq::platform::JournalFileStore& system_ = zorq::platform::SystemJournalFileStore();
};

int RunSteps(bool journal);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--names") == 0) {
    RosterNames = std::atoi(argv[2]);
    if (RosterNames < 3 || RosterNames > 255) return Fail("--names takes 3 to 255");
    argc = 1;
  } else if (argc != 1) {
    return Fail("usage: zorq_pair_step_bench [--names N]");
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setStyle("Fusion");
  // Without the journal first: the run that goes second has the warmer process.
  const int withoutJournal = RunSteps(false);
  const int withJournal = RunSteps(true);
  return withJournal != 0 ? withJournal : withoutJournal;
}

namespace {

int RunSteps(bool journal) {
  QStringList roster{QStringLiteral("Кто из сотрудников отдела эффективнее выполняет свою работу?")};
  for (int k = 1; k <= RosterNames; ++k) roster.append(NameAt(k));
  // The calendar gives the start and the finish.
  NoJournalFiles noJournal;
  zorq::test::WindowRig rig({zorq::test::At(2026, 12, 22, 9, 0, 0), zorq::test::At(2026, 12, 22, 10, 0, 0)},
                            journal ? zorq::platform::SystemJournalFileStore() : noJournal);
  if (!rig.folder.isValid()) return Fail("cannot make the program folder");
  zorq::test::WriteRoster(rig.folder.path(), roster);
  zorq::ui::TForm1& form1 = *rig.form;
  zorq::ui::TAboutBox& aboutBox = *rig.about;
  form1.show();
  if (!QTest::qWaitForWindowExposed(&form1)) return Fail("the main window was never exposed");

  // The gate: About box, OK, the expert's code and name, Enter.
  form1.WMSysCommand(zorq::ui::AboutCommand);
  if (!QTest::qWaitForWindowExposed(&aboutBox)) return Fail("the About box was never exposed");
  QTest::mouseClick(aboutBox.OKButton, Qt::LeftButton);
  QCoreApplication::processEvents();
  if (form1.Tag() != int(zorq::AssessmentState::Identification)) {
    return Fail("the roster did not load at the About box's OK");
  }
  QTest::keyClicks(form1.EditUser, "E-017");
  QTest::keyClicks(form1.EditPassword, "Bench Expert");
  QTest::keyClick(KeyTarget(form1), Qt::Key_Return);
  QCoreApplication::processEvents();
  if (form1.Tag() != int(zorq::AssessmentState::Comparing)) return Fail("Enter did not start the assessment");

  const int pairs = form1.Record().PairCount;
  const auto journalPath = form1.JournalPath();
  if (journal == journalPath.empty()) return Fail(journal ? "no journal was opened" : "a journal was opened");
  std::printf("Pair step %s: %d names, %d pairs, platform %s\n",
              journal ? "with the journal" : "without the journal (its creation refused)", RosterNames, pairs,
              qgetenv("QT_QPA_PLATFORM").constData());

  // Consecutive pairs differ in at least one person, so a step paints at least one name box.
  PaintCounter nameBoxes;
  form1.NameBoxes[0]->installEventFilter(&nameBoxes);
  form1.NameBoxes[1]->installEventFilter(&nameBoxes);

  // The harness's own storage is allocated and touched before the first reading of the
  // memory, so that its pages do not count as the program's growth.
  std::vector<double> stepsUs(static_cast<std::size_t>(pairs), -1.0);
  std::size_t timed = 0;
  long notPainted = 0;
  long wrongPair = 0;
  std::vector<std::pair<int, long>> rssTrace;
  rssTrace.reserve(static_cast<std::size_t>(pairs / 4096 + 3));
  const long rssStart = RssKib();
  rssTrace.emplace_back(0, rssStart);
  std::uint32_t random = 20261222;  // which button: xorshift, the same sequence on every run
  long rssEnd = 0;
  double finishUs = 0;

  for (int pair = 0; pair < pairs; ++pair) {
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    QTest::mouseClick(form1.CheckButtons[random & 1u], Qt::LeftButton);
    QCoreApplication::processEvents();

    const bool last = pair + 1 == pairs;
    if (last) rssEnd = RssKib();
    const long paintsBefore = nameBoxes.Paints;
    const auto start = Clock::now();
    QTest::keyClick(KeyTarget(form1), Qt::Key_Return);
    QCoreApplication::processEvents();
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();

    if (last) {
      finishUs = us;
      break;
    }
    stepsUs[timed++] = us;
    if (nameBoxes.Paints == paintsBefore) ++notPainted;
    const auto& record = form1.Record();
    if (record.PairIndex != pair + 1 || form1.NameBoxes[0]->text() != NameAt(record.LeftIndex) ||
        form1.NameBoxes[1]->text() != NameAt(record.RightIndex)) {
      ++wrongPair;
    }
    if ((pair + 1) % 4096 == 0) rssTrace.emplace_back(pair + 1, RssKib());
  }
  rssTrace.emplace_back(pairs - 1, rssEnd);

  stepsUs.resize(timed);
  const std::size_t n = stepsUs.size();
  if (n == 0) return Fail("no pair step was timed");
  const double mean = std::accumulate(stepsUs.begin(), stepsUs.end(), 0.0) / static_cast<double>(n);
  std::vector<double> sorted = stepsUs;
  std::sort(sorted.begin(), sorted.end());
  const double median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  const double p99 = sorted[std::min(n - 1, static_cast<std::size_t>(0.99 * static_cast<double>(n)))];
  const double max = sorted.back();

  std::printf("  steps to the next pair: %zu; painted the new pair: %zu; showed the right pair: %zu\n", n,
              n - static_cast<std::size_t>(notPainted), n - static_cast<std::size_t>(wrongPair));
  std::printf("  step time: median %.1f us, mean %.1f us, p99 %.1f us, max %.1f us (target: median "
              "under 1000 us: %s; %s)\n",
              median, mean, p99, max, median < 1000.0 ? "met" : "missed",
              max < 1000.0 ? "every step under it" : p99 < 1000.0 ? "99 % of steps under it" : "fewer than 99 % under it");
  std::printf("  finishing step (last Enter: report, cipher, store): %.1f us\n", finishUs);
  std::printf("  RSS:");
  for (const auto& [done, kib] : rssTrace) std::printf(" %d pairs %ld KiB;", done, kib);
  // Qt's caches (glyphs, the style's pixmaps) fill during the first pairs; growth is judged over
  // the rest of the run, from the first trace point after them to the last step.
  const bool traced = rssTrace.size() > 2;
  const auto& [warmPairs, warmKib] = traced ? rssTrace[1] : rssTrace.front();
  std::printf("\n  RSS at the first pair %ld KiB, before the last step %ld KiB: growth %+ld KiB over the "
              "run, %+ld KiB from pair %d on (target: no growth: %s)\n",
              rssStart, rssEnd, rssEnd - rssStart, rssEnd - warmKib, warmPairs,
              rssEnd - warmKib <= 4 ? "met, within one page" : "missed");

  const bool finished = form1.Tag() == int(zorq::AssessmentState::Finished);
  const auto& stored = form1.StoredResult();
  std::error_code ec;
  const bool storedExists = !stored.empty() && std::filesystem::is_regular_file(stored, ec);
  std::printf("  after the last Enter: Tag %d (%s), stored result %s (%s), %lld error message(s)\n",
              form1.Tag(), finished ? "finished" : "NOT finished",
              stored.empty() ? "(none)" : stored.filename().string().c_str(),
              storedExists ? "exists" : "MISSING", static_cast<long long>(rig.errors.Messages.size()));
  for (const QString& message : rig.errors.Messages) std::printf("    error box: %s\n", qPrintable(message));
  const bool journalLeft = journal && std::filesystem::exists(journalPath, ec);
  if (journal) std::printf("  journal %s\n", journalLeft ? "STILL THERE after storing" : "removed after storing");
  std::printf("\n");
  return finished && storedExists && !journalLeft && notPainted == 0 && wrongPair == 0 ? 0 : 1;
}

}  // namespace
