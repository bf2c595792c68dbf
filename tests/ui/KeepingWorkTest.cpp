// The window keeps the expert's work: closing and restarting while comparing ask first, a right
// click opens no menu then, a result that could not be stored can be stored again and is not
// closed away unasked, and a result left by a stop while storing is named at the next start.

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "FakeFileStore.h"
#include "QuestionBox.h"
#include "Texts.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "WindowTestClass.h"
#include "WindowTexts.h"

using zorq::AssessmentState;
using zorq::test::At;
using zorq::test::LettersOf;
using zorq::test::PassGate;
using zorq::test::ReadAll;
using zorq::test::RightClick;
using zorq::test::ShowAndActivate;
using zorq::test::WriteFile;
using zorq::test::WindowRig;
using zorq::test::WriteRoster;
namespace texts = zorq::ui::texts;

namespace {

QStringList Roster(int names) {
  QStringList lines{QStringLiteral("Кто работает эффективнее?")};
  for (int k = 1; k <= names; ++k) lines << QStringLiteral("Сотрудник %1").arg(k);
  return lines;
}

// Through the gate with a roster of `names`, code and name filled, the first pair on screen.
void StartComparing(WindowRig& rig, int names = 3) {
  WriteRoster(rig.folder.path(), Roster(names));
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(rig);
  rig.form->EditExpertCode->setText("E-17");
  rig.form->EditExpertName->setText(QStringLiteral("Иванов И.И."));
  rig.form->BtnEnterClick();
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Comparing));
}

// Marks the left person of every remaining pair and moves on until the finish.
void CompareToTheEnd(WindowRig& rig) {
  while (rig.form->Tag() == int(AssessmentState::Comparing)) {
    rig.form->CheckButtons[0]->click();
    rig.form->bbContinueClick();
  }
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Finished));
}

// The window manager's close (its close button, Alt+F4) reaches the window as a close event
// of its native window.
void CloseFromTheWindowManager(zorq::ui::TForm1& form) {
  QCloseEvent event;
  QApplication::sendEvent(form.windowHandle(), &event);
}

QStringList OutputFiles(const WindowRig& rig) {
  return QDir(rig.Path("Output")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The letters of the report that StartComparing and CompareToTheEnd make over `names` persons,
// started at 10:00:00 and finished at `finish` (H:mm:ss) after `elapsed`, every left person marked.
std::string ExpectedLetters(int names, const char* finish, const char* elapsed) {
  const QStringList roster = Roster(names);
  QString report = QStringLiteral("22.12.2026\r\nE-17\r\nИванов И.И.\r\nВремя начала теста\r\n10:00:00\r\n"
                                  "Время окончания парных сравнений\r\n%1\r\nВремя выполнения парных сравнений\r\n"
                                  "%2\r\n%3\r\n%4\r\n")
                       .arg(finish, elapsed)
                       .arg(names)
                       .arg(names * (names - 1) / 2);
  for (int k = 1; k <= names; ++k) report += roster[k] + QStringLiteral("\r\n");
  report += QString(names * (names - 1) / 2, u'1');
  return LettersOf(zorq::ui::ToCp1251(report));
}

// Makes "Output" a file, so that the result cannot be stored until it is taken away.
void BlockOutput(WindowRig& rig) { WriteFile(rig.Path("Output"), "not a folder"); }

}  // namespace

class KeepingWorkTest : public QObject {
  Q_OBJECT

 private slots:
  void closingWhileComparingAsksFirst_data();
  void closingWhileComparingAsksFirst();
  void rightClickWhileComparingOpensNoMenu();
  void restartThroughTheAboutBoxAsksFirst();
  void nothingAsksBeforeThePairsOrAfterTheStoredFinish();
  void failedStoringCanBeRetriedAndIsNotClosedAwayUnasked();
  void failureViewScrollsCopiesAndNamesTheFile();
  void startNamesWholeLeftResultsAndReportsTheRest();
  void questionBoxGivesItsDefaultToEnter();
  void interruptedAssessmentIsOfferedAtTheNextStart_data();
  void interruptedAssessmentIsOfferedAtTheNextStart();
  void aSecondProgramInTheFolderSaysSoAndCloses();
  void aJournalThatCannotBeSetAsideIsTold();
};

void KeepingWorkTest::closingWhileComparingAsksFirst_data() {
  QTest::addColumn<QString>("way");
  QTest::addColumn<bool>("answer");
  QTest::addColumn<bool>("journal");
  for (const char* way : {"menu entry", "window manager", "program"}) {
    QTest::addRow("%s, Нет", way) << QString(way) << false << true;
    QTest::addRow("%s, Да", way) << QString(way) << true << true;
  }
  // A file in place of the output folder: no journal can be made, so the choices would be lost.
  QTest::addRow("no journal, Нет") << QString("program") << false << false;
  QTest::addRow("no journal, Да") << QString("program") << true << false;
}

void KeepingWorkTest::closingWhileComparingAsksFirst() {
  QFETCH(QString, way);
  QFETCH(bool, answer);
  QFETCH(bool, journal);
  WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
  if (!journal) WriteFile(rig.Path("Output"), QByteArray());
  StartComparing(rig);
  auto& form = *rig.form;
  form.CheckButtons[1]->click();
  form.bbContinueClick();
  form.CheckButtons[0]->click();

  rig.questions.Answers = {answer};
  if (way == "menu entry") {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(form.SystemMenu()->isVisible());
    form.SystemMenu()->actions().first()->trigger();
    form.SystemMenu()->hide();
  } else if (way == "window manager") {
    CloseFromTheWindowManager(form);
  } else {
    form.close();
  }
  // While the journal holds the choices, they can be continued at the next start.
  QCOMPARE(rig.questions.Questions, QStringList{journal ? texts::AskAbortKept : texts::AskAbortAssessment});
  QCOMPARE(form.isVisible(), !answer);
  QCOMPARE(rig.workstation.TaskbarHidden, !answer);
  if (!answer) {
    // The work goes on where it was.
    QCOMPARE(form.Tag(), int(AssessmentState::Comparing));
    QCOMPARE(form.Record().PairIndex, 1);
    QVERIFY(form.CheckButtons[0]->isChecked());
    form.bbContinueClick();
    QCOMPARE(form.Record().PairIndex, 2);
  }
  // Nothing is stored; the journal keeps the choices made, closed or not.
  if (journal) QCOMPARE(OutputFiles(rig), QStringList{".ZORQ-20261222-100000.journal"});
}

void KeepingWorkTest::rightClickWhileComparingOpensNoMenu() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 1, 0)});
  StartComparing(rig);
  auto& form = *rig.form;
  QMenu* menu = form.SystemMenu();
  for (QWidget* target : {static_cast<QWidget*>(form.CheckButtons[0]), static_cast<QWidget*>(form.NameBoxes[1]),
                          static_cast<QWidget*>(form.mInstruction), static_cast<QWidget*>(form.ComparisonPanel)}) {
    RightClick(target, QPoint(5, 5));
    QTest::qWait(20);
    QVERIFY2(!menu->isVisible(), qPrintable(target->objectName()));
  }
  // The operator's keys still open it.
  for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                       std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
  }
  // After the finish a right click opens it again.
  CompareToTheEnd(rig);
  RightClick(form.ComparisonPanel, QPoint(300, 300));
  QTRY_VERIFY(menu->isVisible());
  menu->hide();
  QVERIFY(rig.questions.Questions.isEmpty());
}

void KeepingWorkTest::restartThroughTheAboutBoxAsksFirst() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 3, 0)});
  StartComparing(rig, 4);
  auto& form = *rig.form;
  form.CheckButtons[1]->click();
  form.bbContinueClick();
  form.CheckButtons[1]->click();
  const std::string report = form.Record().Report;
  const QString left = form.NameBoxes[0]->text();
  const QString right = form.NameBoxes[1]->text();

  // "Нет": the box closes and the pair stays as it was.
  rig.questions.Answers = {false};
  PassGate(rig);
  QCOMPARE(rig.questions.Questions, QStringList{texts::AskRestartAssessment});
  QCOMPARE(form.Tag(), int(AssessmentState::Comparing));
  QCOMPARE(form.Record().PairIndex, 1);
  QCOMPARE(form.Record().Choices[0], std::uint8_t(0));
  QCOMPARE(form.Record().Report, report);
  QCOMPARE(form.NameBoxes[0]->text(), left);
  QCOMPARE(form.NameBoxes[1]->text(), right);
  QVERIFY(form.CheckButtons[1]->isChecked());

  // "Да": a new start from the first pair.
  rig.questions.Answers = {true};
  PassGate(rig);
  QCOMPARE(rig.questions.Questions.size(), 2);
  QCOMPARE(form.Record().PairIndex, 0);
  QVERIFY(form.Record().Report.find("10:03:00") != std::string::npos);
}

void KeepingWorkTest::nothingAsksBeforeThePairsOrAfterTheStoredFinish() {
  {
    // The empty start screen.
    WindowRig rig;
    QVERIFY(ShowAndActivate(*rig.form));
    CloseFromTheWindowManager(*rig.form);
    QVERIFY(!rig.form->isVisible());
    QVERIFY(rig.questions.Questions.isEmpty());
  }
  {
    // Identification: the About box's OK and Esc.
    WindowRig rig;
    WriteRoster(rig.folder.path(), Roster(3));
    QVERIFY(ShowAndActivate(*rig.form));
    PassGate(rig);
    PassGate(rig);
    QCOMPARE(rig.form->Tag(), int(AssessmentState::Identification));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!rig.form->isVisible());
    QVERIFY(rig.questions.Questions.isEmpty());
  }
  {
    // After the finish, once the result is stored.
    WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 1, 0)});
    StartComparing(rig);
    CompareToTheEnd(rig);
    QVERIFY(!rig.form->StoredResult().empty());
    PassGate(rig);
    CloseFromTheWindowManager(*rig.form);
    QVERIFY(!rig.form->isVisible());
    QVERIFY(rig.questions.Questions.isEmpty());
  }
}

void KeepingWorkTest::failedStoringCanBeRetriedAndIsNotClosedAwayUnasked() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 1, 0)});
  BlockOutput(rig);
  StartComparing(rig);
  CompareToTheEnd(rig);
  auto& form = *rig.form;
  const std::string letters = ExpectedLetters(3, "10:01:00", "0:01:00");
  QVERIFY(form.StoredResult().empty());
  // The journal could not be made either: told once at the start, then the storing.
  QCOMPARE(rig.errors.Messages.size(), 2);
  QVERIFY(rig.errors.Messages[0].startsWith(zorq::ui::FromCp1251(zorq::texts::JournalCannotCreate)));
  QVERIFY(rig.errors.Messages[1].startsWith(texts::StoreFailed));
  QVERIFY(form.BtnStoreAgain->isVisible());
  QCOMPARE(form.BtnStoreAgain->text(), texts::StoreAgainButton);

  // Closing asks; "Нет" keeps the letters on screen.
  rig.questions.Answers = {false};
  CloseFromTheWindowManager(form);
  QCOMPARE(rig.questions.Questions, QStringList{texts::AskCloseUnstored});
  QVERIFY(form.isVisible());
  QCOMPARE(form.mInstruction->toPlainText(), QString::fromLatin1(letters));

  // Storing again while the folder is still wrong: the same view and a new message.
  QTest::mouseClick(form.BtnStoreAgain, Qt::LeftButton);
  QCOMPARE(rig.errors.Messages.size(), 3);
  QVERIFY(form.BtnStoreAgain->isVisible());
  QCOMPARE(form.mInstruction->toPlainText(), QString::fromLatin1(letters));

  // Put right, Enter on the focused button stores the same letters under the finishing moment.
  QVERIFY(QFile::remove(rig.Path("Output")));
  form.BtnStoreAgain->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), form.BtnStoreAgain);
  QTest::keyClick(form.BtnStoreAgain, Qt::Key_Return);
  QCOMPARE(rig.errors.Messages.size(), 3);
  QCOMPARE(zorq::ui::PathToText(form.StoredResult().filename()), QString("ZORQ-20261222-100100.txt"));
  QCOMPARE(ReadAll(form.StoredResult()), letters + "\r\n");
  QCOMPARE(OutputFiles(rig), QStringList{"ZORQ-20261222-100100.txt"});
  QVERIFY(!form.BtnStoreAgain->isVisible());
  QCOMPARE(form.mInstruction->toPlainText(),
           QStringList({"", "", texts::ClosingLine1, texts::ClosingLine2}).join(u'\n'));
  QCOMPARE(form.mInstruction->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // The closing message takes no keys, and no caret stands or blinks in it: over a whole blink
  // the memo looks as it does once the focus is plainly elsewhere.
  const int blink = QGuiApplication::styleHints()->cursorFlashTime();
  QList<QImage> frames;
  for (int frame = 0; frame < 4; ++frame) {
    frames << form.mInstruction->viewport()->grab().toImage();
    QTest::qWait(blink / 4);
  }
  form.mInstruction->clearFocus();
  QCoreApplication::processEvents();
  const QImage withoutCaret = form.mInstruction->viewport()->grab().toImage();
  for (const QImage& frame : frames) QVERIFY(frame == withoutCaret);

  // Stored: closing asks nothing more.
  CloseFromTheWindowManager(form);
  QVERIFY(!form.isVisible());
  QCOMPARE(rig.questions.Questions.size(), 1);
}

void KeepingWorkTest::failureViewScrollsCopiesAndNamesTheFile() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 40, 0)});
  BlockOutput(rig);
  StartComparing(rig, 40);
  CompareToTheEnd(rig);
  auto& form = *rig.form;
  const std::string letters = ExpectedLetters(40, "10:40:00", "0:40:00");
  QVERIFY(letters.size() > 2000);
  QCOMPARE(form.mInstruction->toPlainText(), QString::fromLatin1(letters));

  // Far more lines than the memo shows: a scroll bar reaches all of them.
  QScrollBar* bar = form.mInstruction->verticalScrollBar();
  QTRY_VERIFY(bar->isVisible());
  QVERIFY(bar->maximum() > 0);
  bar->setValue(bar->maximum());
  const QTextCursor last = form.mInstruction->cursorForPosition(form.mInstruction->viewport()->rect().bottomRight());
  QVERIFY2(last.position() >= int(letters.size()) - 100, qPrintable(QString::number(last.position())));

  // Ctrl+A and Ctrl+C, as the advice says, copy every letter.
  QApplication::clipboard()->clear();
  QTRY_COMPARE(QApplication::focusWidget(), form.mInstruction);
  QTest::keyClick(form.mInstruction, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form.mInstruction, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), QString::fromLatin1(letters));

  // The message names the file it was to write and says why in Russian.
  // The journal's message at the start, and this one.
  QCOMPARE(rig.errors.Messages.size(), 2);
  const QString message = rig.errors.Messages[1];
  const QString file = QDir::toNativeSeparators(rig.Path("Output/ZORQ-20261222-104000.txt"));
  QVERIFY2(message.startsWith(texts::StoreFailed + file + u'\n'), qPrintable(message));
  QVERIFY2(message.contains(texts::StoreFailedReason + QStringLiteral("на месте папки стоит файл (")),
           qPrintable(message));
  QVERIFY2(message.contains("Ctrl+A") && message.contains("Ctrl+C"), qPrintable(message));
}

void KeepingWorkTest::startNamesWholeLeftResultsAndReportsTheRest() {
  WindowRig rig;
  QVERIFY(QDir().mkpath(rig.Path("Output")));
  WriteFile(rig.Path("Output/.ZORQ-20261222-090000-1.tmp"), "abcdefgh\r\n");
  WriteFile(rig.Path("Output/ZORQ-20261222-090000.txt"), "ijkl\r\n");
  WriteFile(rig.Path("Output/.ZORQ-20261222-093000-1.tmp"), "abcdefg");
  WriteFile(rig.Path("Output/.ZORQ-20261222-094500-2.tmp"), "");

  rig.Restart();
  // Named at once, before the window shows; the rest are told once it is up, in one message.
  QCOMPARE(OutputFiles(rig), (QStringList{".ZORQ-20261222-093000-1.tmp", ".ZORQ-20261222-094500-2.tmp",
                                          "ZORQ-20261222-090000-2.txt", "ZORQ-20261222-090000.txt"}));
  QCOMPARE(ReadAll(zorq::ui::TextToPath(rig.Path("Output/ZORQ-20261222-090000-2.txt"))),
           std::string("abcdefgh\r\n"));
  QVERIFY(rig.errors.Messages.isEmpty());
  QVERIFY(ShowAndActivate(*rig.form));
  QTRY_COMPARE(rig.errors.Messages.size(), 1);
  const QString message = rig.errors.Messages[0];
  QVERIFY2(message.startsWith(texts::TemporaryIncomplete + u'\n'), qPrintable(message));
  for (const char* name : {"Output/.ZORQ-20261222-093000-1.tmp", "Output/.ZORQ-20261222-094500-2.tmp"}) {
    QVERIFY2(message.contains(QDir::toNativeSeparators(rig.Path(name)) + u'\n'), qPrintable(message));
  }
  QVERIFY(!message.contains("090000"));
  // Showing the window again tells nothing new.
  rig.form->hide();
  QVERIFY(ShowAndActivate(*rig.form));
  QTest::qWait(50);
  QCOMPARE(rig.errors.Messages.size(), 1);

  // The next start tells of the same files again, and names nothing twice.
  rig.Restart();
  QVERIFY(ShowAndActivate(*rig.form));
  QTRY_COMPARE(rig.errors.Messages.size(), 2);
  QCOMPARE(rig.errors.Messages[1], message);
  QCOMPARE(OutputFiles(rig).size(), 4);
}

void KeepingWorkTest::questionBoxGivesItsDefaultToEnter() {
  struct Seen {
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QStringList buttons;
    QString defaultButton;
  };
  // How the box is answered: Enter, Esc, or a click on "Да"; asked with "Нет" the default, as
  // most questions are, or with "Да", as the resume is.
  using zorq::ui::DefaultAnswer;
  const struct {
    DefaultAnswer byDefault;
    const char* how;
    bool expected;
  } answers[] = {{DefaultAnswer::No, "Enter", false}, {DefaultAnswer::No, "Esc", false},
                 {DefaultAnswer::No, "Да", true},     {DefaultAnswer::Yes, "Enter", true},
                 {DefaultAnswer::Yes, "Esc", false},  {DefaultAnswer::Yes, "Да", true}};
  for (const auto& [byDefault, how, expected] : answers) {
    Seen seen;
    const QString answer = QString::fromUtf8(how);
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      seen.caption = box->windowTitle();
      seen.icon = box->icon();
      seen.text = box->text();
      for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
      if (box->defaultButton() != nullptr) seen.defaultButton = box->defaultButton()->text();
      if (answer == "Enter") {
        QTest::keyClick(box, Qt::Key_Return);
      } else if (answer == "Esc") {
        QTest::keyClick(box, Qt::Key_Escape);
      } else {
        for (QAbstractButton* button : box->buttons()) {
          if (button->text() == texts::AnswerYes) button->click();
        }
      }
    });
    // Should the box not close, close whatever is modal rather than hang.
    QTimer::singleShot(5000, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    zorq::ui::MessageQuestionBox box;
    const bool answered = byDefault == DefaultAnswer::No ? box.Ask(texts::AskAbortAssessment)
                                                         : box.Ask(texts::AskAbortAssessment, byDefault);
    QCOMPARE(answered, expected);
    QCOMPARE(seen.caption, texts::ApplicationTitle);
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.text, texts::AskAbortAssessment);
    seen.buttons.sort();
    QCOMPARE(seen.buttons, (QStringList{texts::AnswerYes, texts::AnswerNo}));
    QCOMPARE(seen.defaultButton, byDefault == DefaultAnswer::Yes ? texts::AnswerYes : texts::AnswerNo);
  }
}

void KeepingWorkTest::interruptedAssessmentIsOfferedAtTheNextStart_data() {
  QTest::addColumn<bool>("answer");
  QTest::newRow("Да") << true;
  QTest::newRow("Нет") << false;
}

void KeepingWorkTest::interruptedAssessmentIsOfferedAtTheNextStart() {
  QFETCH(bool, answer);
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 1, 0), At(2026, 12, 22, 10, 2, 0)});
  StartComparing(rig);
  rig.form->CheckButtons[1]->click();
  rig.form->bbContinueClick();
  // The program stops with the second pair on screen and starts again.
  rig.Restart();
  rig.questions.Answers = {answer};
  StartComparing(rig);
  QCOMPARE(rig.questions.Questions,
           QStringList{QStringLiteral("Найдена прерванная оценка: выполнено 1 из 3. Продолжить?")});
  QCOMPARE(rig.questions.Defaults, std::deque<zorq::ui::DefaultAnswer>{zorq::ui::DefaultAnswer::Yes});
  auto& form = *rig.form;
  if (answer) {
    // Where it stopped: the second pair, as after its Continue.
    QCOMPARE(form.StatusText(0), QStringLiteral("2 из 3 [N=3]"));
    QCOMPARE(form.StatusText(1), texts::HintNextPair);
    QCOMPARE(form.NameBoxes[0]->text(), QStringLiteral("Сотрудник 1"));
    QCOMPARE(form.NameBoxes[1]->text(), QStringLiteral("Сотрудник 3"));
    QVERIFY(!form.CheckButtons[0]->isChecked() && !form.CheckButtons[1]->isChecked());
    QCOMPARE(OutputFiles(rig), QStringList{".ZORQ-20261222-100000.journal"});
  } else {
    // Afresh, the old journal kept aside.
    QCOMPARE(form.StatusText(0), QStringLiteral("1 из 3 [N=3]"));
    QCOMPARE(OutputFiles(rig),
             (QStringList{".ZORQ-20261222-100000.abandoned", ".ZORQ-20261222-100100.journal"}));
  }
  QVERIFY(rig.errors.Messages.isEmpty());
}

void KeepingWorkTest::aSecondProgramInTheFolderSaysSoAndCloses() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 9, 0)});
  StartComparing(rig);
  rig.form->CheckButtons[1]->click();
  rig.form->bbContinueClick();
  const QStringList before = OutputFiles(rig);

  // A second program started in the same folder.
  zorq::test::FakeWorkstation workstation;
  zorq::test::RecordingErrorBox errors;
  zorq::test::RecordingQuestionBox questions;
  zorq::test::FixedCalendar calendar({At(2026, 12, 22, 10, 5, 0)});
  zorq::program::Assessment assessment(workstation, calendar, zorq::ui::TextToPath(rig.folder.path()),
                                       zorq::platform::SystemJournalFileStore());
  zorq::ui::TForm1 second(workstation, errors, questions, assessment.session);
  second.show();
  QTRY_COMPARE(errors.Messages.size(), 1);
  const QString folder = QDir::toNativeSeparators(rig.Path("Output"));
  QVERIFY2(errors.Messages[0].startsWith(QStringLiteral("В папке ") + folder + u' '), qPrintable(errors.Messages[0]));
  QVERIFY2(errors.Messages[0].contains(QStringLiteral("другой запущенной программе ZORQ.Pair")),
           qPrintable(errors.Messages[0]));
  QTRY_VERIFY(!second.isVisible());
  QVERIFY(!workstation.TaskbarHidden);
  QVERIFY(workstation.Played.empty());
  QVERIFY(questions.Questions.isEmpty());

  // The first one's work goes on untouched.
  QCOMPARE(OutputFiles(rig), before);
  CompareToTheEnd(rig);
  QCOMPARE(OutputFiles(rig), QStringList{"ZORQ-20261222-100900.txt"});
}

void KeepingWorkTest::aJournalThatCannotBeSetAsideIsTold() {
  // "Нет" to an interrupted assessment on a volume that refuses to name the journal anew.
  zorq::test::FakeFileStore files;
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 1, 0)}, files);
  StartComparing(rig);
  rig.form->CheckButtons[1]->click();
  rig.form->bbContinueClick();
  rig.Restart();
  files.Fail("link", ".journal", EACCES);
  rig.questions.Answers = {false};
  StartComparing(rig);
  QCOMPARE(rig.errors.Messages.size(), 1);
  const QString journal = QDir::toNativeSeparators(rig.Path("Output/.ZORQ-20261222-100000.journal"));
  QVERIFY2(rig.errors.Messages[0].startsWith(QStringLiteral("Не удалось отложить журнал прерванной оценки ") + journal +
                                             QStringLiteral(": нет прав")),
           qPrintable(rig.errors.Messages[0]));
  // The assessment starts afresh all the same, and the old journal stays where it was.
  QCOMPARE(rig.form->StatusText(0), QStringLiteral("1 из 3 [N=3]"));
  QCOMPARE(OutputFiles(rig), (QStringList{".ZORQ-20261222-100000.journal", ".ZORQ-20261222-100100.journal"}));
}

ZORQ_WINDOW_TEST_CLASS(KeepingWorkTest)

#include "KeepingWorkTest.moc"
