// One run of the program for the kill test: the real main window and About box on the offscreen
// platform over a given program folder, driven as the operator and the expert drive them, with a
// calendar whose moments every run of the test shares.
//
//   zorq_journal_child whole <folder>       the whole assessment, never interrupted
//   zorq_journal_child kill <folder> <k>    killed with SIGKILL once pair k is continued: for the
//                                           last pair, as the finish begins, before storing
//   zorq_journal_child resume <folder> <k>  started again: the resume accepted as its default
//                                           answer, the screen checked to stand at pair k + 1,
//                                           the rest compared and the result stored
//   zorq_journal_child stop <folder> <s>    the whole assessment, killed with SIGKILL just before
//                                           the s-th file operation of the window's thread from the
//                                           last Continue on (its journal write, the storing line,
//                                           storing, the journal's removal); exit status 0 when
//                                           there are fewer operations than s
//   zorq_journal_child again <folder>       started again after a stop: exit status 3 when nothing
//                                           is offered (the journal a stop left is gone with the
//                                           start), else the resume accepted and finished
//
// "whole", "kill" and "stop" lay the roster in the folder. Exit status 0 when the run went as it
// should, 1 with the reason on stderr when not, 2 for a usage error.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "About.h"
#include "Assessment.h"
#include "FakeFileStore.h"
#include "FakeWorkstation.h"
#include "FixedCalendar.h"
#include "Journal.h"
#include "PathText.h"
#include "QtCodePage.h"
#include "RecordingErrorBox.h"
#include "RecordingQuestionBox.h"
#include "ReportKey.h"
#include "ReportStore.h"
#include "RosterFile.h"
#include "WindowRig.h"
#include "WindowWiring.h"
#include "Workstation.h"
#include "ZORQPairEvalUnit.h"

namespace {

using namespace std::chrono_literals;
using zorq::Moment;
using zorq::UtcMoment;
using zorq::test::At;

const QStringList Roster = {QStringLiteral("Кто лучше?"), QStringLiteral("Андреева"), QStringLiteral("Белов"),
                            QStringLiteral("Васильева"), QStringLiteral("Григорьев"), QStringLiteral("Дмитриева")};
constexpr int Pairs = 10;
// The roster positions of each pair, in the order they come.
constexpr int PairPositions[Pairs][2] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 3},
                                         {2, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}};

// The start, the program started again after the interruption, and the finish.
const Moment StartAt = At(2026, 12, 22, 10, 0, 0);
const Moment ResumeAt = At(2026, 12, 22, 11, 30, 0);
const Moment FinishAt = At(2026, 12, 22, 12, 0, 0);
// The workstation's zone: UTC is three hours behind.
UtcMoment Utc(Moment local) { return UtcMoment((local - 3h).time_since_epoch()); }

// The expert marks the left person unless the pair's number leaves 1 when divided by 3.
bool LeftChosen(int pair) { return pair % 3 != 1; }

int Fail(const QString& what) {
  std::fprintf(stderr, "zorq_journal_child: %s\n", qPrintable(what));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 3 ? argv[1] : "";
  const int k = argc == 4 ? std::atoi(argv[3]) : 0;
  const bool valid = ((mode == "whole" || mode == "again") && argc == 3) ||
                     ((mode == "kill" || mode == "resume") && argc == 4 && k >= 1 && k <= Pairs) ||
                     (mode == "stop" && argc == 4 && k >= 1);
  if (!valid) {
    std::fprintf(stderr,
                 "usage: zorq_journal_child whole <folder> | kill <folder> <k> | resume <folder> <k> | "
                 "stop <folder> <s> | again <folder>\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setStyle("Fusion");
  const QString folder = QString::fromLocal8Bit(argv[2]);
  if (mode != "resume" && mode != "again") zorq::test::WriteRoster(folder, Roster);

  const bool again = mode == "again";
  const bool resume = mode == "resume" || again;
  const zorq::test::FixedCalendar calendar =
      resume ? zorq::test::FixedCalendar({FinishAt}, {ResumeAt.time_since_epoch(), FinishAt.time_since_epoch()},
                                         {Utc(ResumeAt)})
             : zorq::test::FixedCalendar({StartAt, FinishAt},
                                         {StartAt.time_since_epoch(), FinishAt.time_since_epoch()}, {Utc(StartAt)});
  zorq::test::FakeWorkstation workstation;
  // The last pair's Continue kills the process as the finish begins, with its sound.
  if (mode == "kill" && k == Pairs) {
    workstation.OnWave = [](std::string_view name) {
      if (name == "ID_Finish") std::raise(SIGKILL);
    };
  }
  zorq::test::RecordingErrorBox errors;
  // No answer scripted: each question gets its default, as Enter on the box gives.
  zorq::test::RecordingQuestionBox questions;
  // The system's file operations; for "stop", those of the window's thread are counted from the
  // last Continue on, and the process is killed just before the k-th. The journal's syncer thread
  // goes uncounted: its timing is its own.
  zorq::test::FakeFileStore files;
  bool armed = false;
  int steps = 0;
  const std::thread::id window = std::this_thread::get_id();
  if (mode == "stop") {
    files.OnCall = [&](const std::string&, const std::filesystem::path&, std::error_code) {
      if (armed && std::this_thread::get_id() == window && ++steps == k) std::raise(SIGKILL);
    };
  }
  zorq::program::Assessment assessment(workstation, calendar, zorq::ui::TextToPath(folder), files);
  zorq::ui::TForm1 form(workstation, errors, questions, assessment.session);
  zorq::ui::TAboutBox about(&form);
  zorq::ui::ConnectWindows(form, about);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return Fail("the main window was never exposed");

  // The gate, the roster, the expert's code and name, Enter.
  form.WMSysCommand(zorq::ui::AboutCommand);
  QTest::mouseClick(about.OKButton, Qt::LeftButton);
  QCoreApplication::processEvents();
  if (form.Tag() != int(zorq::AssessmentState::Identification)) return Fail("the roster did not load");
  QTest::keyClicks(form.EditExpertCode, "E-17");
  QTest::keyClicks(form.EditExpertName, "Ivanova");
  if (again) {
    // The start is over: whatever a stop left of a stored result has been settled by now. Enter
    // would start afresh where nothing is offered, so the search the session makes is made first.
    const auto roster = zorq::LoadRoster(zorq::ui::TextToPath(folder), zorq::platform::Cp1251CodePage());
    if (!std::holds_alternative<zorq::RosterFile>(roster)) return Fail("the roster does not load");
    const zorq::ReportKeyBytes key = zorq::ReportKey();
    if (!zorq::FindJournal(zorq::OutputFolder(zorq::ui::TextToPath(folder)), std::get<zorq::RosterFile>(roster),
                           "E-17", "Ivanova", key.View())) {
      return 3;
    }
  }
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus != nullptr ? focus : &form, Qt::Key_Return);
  QCoreApplication::processEvents();

  int first = 0;
  if (again) {
    if (questions.Questions.size() != 1 || !questions.Questions.front().startsWith(QStringLiteral("Найдена прерванная оценка"))) {
      return Fail("asked " + questions.Questions.join(" | "));
    }
    first = form.Record().PairIndex;
  } else if (resume) {
    const QString asked = QStringLiteral("Найдена прерванная оценка: выполнено %1 из %2. Продолжить?").arg(k).arg(Pairs);
    if (questions.Questions != QStringList{asked}) return Fail("asked " + questions.Questions.join(" | "));
    if (questions.Defaults.front() != zorq::ui::DefaultAnswer::Yes) return Fail("the resume's default is not Да");
    if (k == Pairs) {
      if (form.Tag() != int(zorq::AssessmentState::Finished)) return Fail("every pair done, yet not finished");
    } else {
      // The screen as it was after the k-th Continue.
      const QString progress = QStringLiteral("%1 из %2 [N=%3]").arg(k + 1).arg(Pairs).arg(Roster.size() - 1);
      if (form.Tag() != int(zorq::AssessmentState::Comparing) || form.StatusText(0) != progress) {
        return Fail("not at pair " + QString::number(k + 1) + ": " + form.StatusText(0));
      }
      for (int side = 0; side < 2; ++side) {
        if (form.NameBoxes[side]->text() != Roster[PairPositions[k][side]]) {
          return Fail("pair " + QString::number(k + 1) + " shows " + form.NameBoxes[side]->text());
        }
      }
    }
    first = k;
  } else if (!questions.Questions.isEmpty()) {
    return Fail("a fresh folder asked " + questions.Questions.join(" | "));
  }

  for (int pair = first; pair < Pairs && form.Tag() != int(zorq::AssessmentState::Finished); ++pair) {
    if (form.Tag() != int(zorq::AssessmentState::Comparing)) return Fail("not comparing at pair " + QString::number(pair + 1));
    QTest::mouseClick(form.CheckButtons[LeftChosen(pair) ? 0 : 1], Qt::LeftButton);
    // From the last Continue on, each file operation may be the one the process stops before.
    armed = pair + 1 == Pairs;
    QTest::mouseClick(form.bbContinue, Qt::LeftButton);
    QCoreApplication::processEvents();
    if (mode == "kill" && pair + 1 == k) std::raise(SIGKILL);
  }
  if (mode == "kill") return Fail("still alive after pair " + QString::number(k));
  if (form.Tag() != int(zorq::AssessmentState::Finished)) return Fail("not finished");
  if (form.StoredResult().empty()) return Fail("nothing stored");
  // A start after a stop in the middle of writing the temporary result says that it stays.
  if (!errors.Messages.isEmpty() && !again) return Fail("error box: " + errors.Messages.join(" | "));
  std::printf("%s\n", form.StoredResult().string().c_str());
  return 0;
}
