// The keys in each state: Enter and Esc, the keypad's Enter, and a push button that holds the focus.
// The main window and the About box driven as the operator and the expert drive them, on the
// offscreen platform.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "ThreeNames.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "WindowTestClass.h"
#include "WindowTexts.h"

using zorq::AssessmentState;
using namespace zorq::test;
namespace texts = zorq::ui::texts;

class KeysTest : public QObject {
  Q_OBJECT

 private slots:
  void escClosesBeforeThePairs_data();
  void escClosesBeforeThePairs();
  void keysWhileComparingAndAfterTheFinish();
  void focusedPushButtonTakesEnter();
  void charactersThatShareAKeyCodeAreTyped();
};

void KeysTest::escClosesBeforeThePairs_data() {
  QTest::addColumn<bool>("throughTheGate");
  QTest::addColumn<bool>("withRoster");
  QTest::addColumn<int>("state");
  QTest::newRow("start screen") << false << true << int(AssessmentState::Idle);
  QTest::newRow("gate open, roster missing") << true << false << int(AssessmentState::Idle);
  QTest::newRow("identification") << true << true << int(AssessmentState::Identification);
}

void KeysTest::escClosesBeforeThePairs() {
  QFETCH(bool, throughTheGate);
  QFETCH(bool, withRoster);
  QFETCH(int, state);
  WindowRig rig;
  if (withRoster) WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  if (throughTheGate) {
    PassGate(rig);
    Reactivate(*rig.form);
  }
  QCOMPARE(rig.form->Tag(), state);
  QVERIFY(rig.workstation.TaskbarHidden);
  Press(Qt::Key_Escape);
  QVERIFY(!rig.form->isVisible());
  QVERIFY(!rig.workstation.TaskbarHidden);
}

void KeysTest::keysWhileComparingAndAfterTheFinish() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 1, 0)});
  StartThreeNameAssessment(rig);
  auto& form = *rig.form;
  form.meTitle->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), form.meTitle);

  // Esc and other keys do nothing while comparing.
  Press(Qt::Key_Escape);
  Press(Qt::Key_Space);
  QVERIFY(form.isVisible());
  QCOMPARE(form.StatusText(1), texts::HintAtStart);

  // Enter with nothing marked, the focus off Continue: the hint, and the pair stays.
  Press(Qt::Key_Return);
  QCOMPARE(form.StatusText(1), texts::HintNoChoice);
  QCOMPARE(form.Record().PairIndex, 0);
  // Continue with nothing marked changes nothing and shows no message.
  QTest::mouseClick(form.bbContinue, Qt::LeftButton);
  QCOMPARE(form.Record().PairIndex, 0);
  QCOMPARE(form.StatusText(1), texts::HintNoChoice);

  // Through the three pairs with the keypad's Enter.
  for (int pair = 0; pair < 3; ++pair) {
    QTest::mouseClick(form.CheckButtons[1], Qt::LeftButton);
    form.meTitle->setFocus();
    Press(Qt::Key_Enter);
  }
  QCOMPARE(form.Tag(), int(AssessmentState::Finished));
  const auto files = QDir(rig.Path("Output")).entryList(QDir::Files);
  QCOMPARE(files.size(), 1);

  // After the finish Enter and Esc do nothing.
  const QString closing = form.mInstruction->toPlainText();
  Press(Qt::Key_Return);
  Press(Qt::Key_Escape);
  QVERIFY(form.isVisible());
  QCOMPARE(form.Tag(), int(AssessmentState::Finished));
  QCOMPARE(form.mInstruction->toPlainText(), closing);
  QCOMPARE(QDir(rig.Path("Output")).entryList(QDir::Files).size(), 1);
}

void KeysTest::focusedPushButtonTakesEnter() {
  {
    // Enter on Continue is its click: nothing marked, so no message either.
    WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
    StartThreeNameAssessment(rig);
    QTRY_COMPARE(QApplication::focusWidget(), rig.form->bbContinue);
    Press(Qt::Key_Return);
    QCOMPARE(rig.form->StatusText(1), texts::HintAtStart);
    QCOMPARE(rig.form->Record().PairIndex, 0);
    // With a choice, Enter on Continue moves on once.
    QTest::mouseClick(rig.form->CheckButtons[0], Qt::LeftButton);
    Press(Qt::Key_Return);
    QCOMPARE(rig.form->Record().PairIndex, 1);
  }
  {
    // Enter on the Exit button closes the program, even during identification, where the
    // window's own Enter would start the assessment.
    WindowRig rig;
    WriteRoster(rig.folder.path(), ThreeNames);
    QVERIFY(ShowAndActivate(*rig.form));
    PassGate(rig);
    rig.form->EditExpertCode->setText("E-17");
    rig.form->EditExpertName->setText("Name");
    rig.form->BtnExit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), rig.form->BtnExit);
    Press(Qt::Key_Return);
    QVERIFY(!rig.form->isVisible());
    QCOMPARE(rig.form->Tag(), int(AssessmentState::Identification));
  }
  {
    // Enter on the Enter button runs the Enter step once.
    WindowRig rig;
    WriteRoster(rig.folder.path(), ThreeNames);
    QVERIFY(ShowAndActivate(*rig.form));
    PassGate(rig);
    rig.form->EditExpertCode->setText("E-17");
    rig.form->BtnEnter->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), rig.form->BtnEnter);
    Press(Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), rig.form->EditExpertName);
    QCOMPARE(rig.form->Tag(), int(AssessmentState::Identification));
  }
}

void KeysTest::charactersThatShareAKeyCodeAreTyped() {
  // "]" has the code the system gives the context-menu key: it is typed into the field like any
  // other character, and opens no menu.
  WindowRig rig;
  WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(rig);
  QTRY_COMPARE(QApplication::focusWidget(), rig.form->EditExpertCode);
  Type("E]1[");
  QCOMPARE(rig.form->EditExpertCode->text(), QString("E]1["));
  QVERIFY(!rig.form->SystemMenu()->isVisible());
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Identification));
}

ZORQ_WINDOW_TEST_CLASS(KeysTest)

#include "KeysTest.moc"
