// Comparing the pairs to the finish, the stored letters, and the About box while comparing and after.
// The main window and the About box driven as the operator and the expert drive them, on the
// offscreen platform.

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <filesystem>

#include "PathText.h"
#include "ThreeNames.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "WindowTestClass.h"
#include "WindowTexts.h"

using zorq::AssessmentState;
using namespace zorq::test;
namespace texts = zorq::ui::texts;

// Drives the real window through whole assessments and compares its controls, its record and the
// stored file with values worked out by hand. Each test builds its own WindowRig with two scripted
// moments, so no test depends on another. The first moment is the start; the second is the finish,
// or the new start when the assessment is begun again. From there clicks and Enter move the form
// pair by pair to Finished, where the stored letters are compared with a separately built report
// enciphered in the test.
class ComparingAndFinishTest : public QObject {
  Q_OBJECT

 private slots:
  void wholeAssessmentIsStoredEnciphered();
  void mixedChoicesAreStoredAsMade();
  void okWhileComparingStartsAgain();
  void okAfterTheFinishOnlyCloses();
};

// Follows three names through their three pairs, (1,2), (1,3) and (2,3), marking left, right,
// left. The expected digits are therefore 101, and the scripted moments give an elapsed time of
// 0:05:30.
void ComparingAndFinishTest::wholeAssessmentIsStoredEnciphered() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 5, 30)});
  StartThreeNameAssessment(rig);
  auto& form = *rig.form;
  // These references are held across all three pairs, so the test relies on the same two buttons
  // serving each pair.
  auto& left = *form.CheckButtons[0];
  auto& right = *form.CheckButtons[1];

  // Pair (1,2): the mark moves left, right, left; Continue by click.
  QTest::mouseClick(&left, Qt::LeftButton);
  QVERIFY(left.isChecked());
  QCOMPARE(left.property("Tag").toInt(), 1);
  QCOMPARE(form.StatusText(1), texts::HintAfterChoice);
  QTest::mouseClick(&right, Qt::LeftButton);
  QVERIFY(!left.isChecked());
  QVERIFY(right.isChecked());
  QCOMPARE(left.property("Tag").toInt(), 0);
  QCOMPARE(right.property("Tag").toInt(), 1);
  // The record follows the mark at once, before Continue: 0 while the right box is pressed, 1
  // while the left one is.
  QCOMPARE(int(form.Record().Choices[0]), 0);
  QTest::mouseClick(&left, Qt::LeftButton);
  QCOMPARE(int(form.Record().Choices[0]), 1);
  QTest::mouseClick(form.bbContinue, Qt::LeftButton);

  QCOMPARE(form.NameBoxes[0]->text(), ThreeNames[1]);
  QCOMPARE(form.NameBoxes[1]->text(), ThreeNames[3]);
  QCOMPARE(form.StatusText(0), QString::fromUtf8("2 из 3 [N=3]"));
  QCOMPARE(form.StatusText(1), texts::HintNextPair);
  // Neither mark may carry over, or the next pair would open with a choice the expert never made
  // on it.
  for (QToolButton* check : form.CheckButtons) {
    QVERIFY(!check->isChecked());
    QCOMPARE(check->property("Tag").toInt(), 0);
  }

  // Pair (1,3): right; Enter on the focused Continue.
  QTest::mouseClick(&right, Qt::LeftButton);
  form.bbContinue->setFocus();
  Press(Qt::Key_Return);
  QCOMPARE(form.NameBoxes[0]->text(), ThreeNames[2]);
  QCOMPARE(form.NameBoxes[1]->text(), ThreeNames[3]);
  QCOMPARE(form.StatusText(0), QString::fromUtf8("3 из 3 [N=3]"));

  // Pair (2,3): left, clicked twice (it stays pressed); Enter from the memo.
  QTest::mouseClick(&left, Qt::LeftButton);
  // The second click must not release the box. If it did, this pair would have no mark and the
  // last digit would be in doubt.
  QTest::mouseClick(&left, Qt::LeftButton);
  QVERIFY(left.isChecked());
  form.mInstruction->setFocus();
  Press(Qt::Key_Return);

  QCOMPARE(form.Tag(), int(AssessmentState::Finished));
  // The whole list is compared, so an extra sound on some pair would fail here as surely as a
  // missing one.
  QCOMPARE(rig.workstation.Played, (std::vector<std::string>{"ID_start", "ID_Finish"}));
  QCOMPARE(rig.workstation.CursorMoves, (std::vector<std::pair<int, int>>{{0, 0}}));
  QVERIFY(!form.gbQuestions->isVisible());
  QVERIFY(!form.bbContinue->isVisible());
  QVERIFY(!form.meTitle->isVisible());
  QVERIFY(form.gbInstr->isVisible());
  QCOMPARE(form.mInstruction->toPlainText(),
           QStringList({"", "", texts::ClosingLine1, texts::ClosingLine2}).join(u'\n'));
  QCOMPARE(form.mInstruction->font().pointSize(), 24);
  QVERIFY(form.mInstruction->font().bold());
  QCOMPARE(form.mInstruction->palette().color(QPalette::Text), QColor(0, 0, 255));
  // The status bar keeps the last pair's text after the finish; the count does not run on to 4.
  QCOMPARE(form.StatusText(0), QString::fromUtf8("3 из 3 [N=3]"));
  QCOMPARE(form.StatusText(1), texts::HintAfterChoice);
  QVERIFY(rig.errors.Messages.isEmpty());

  // The stored file holds the letters of the report, enciphered with the build's key; the
  // plain report and the choices are wiped.
  const std::string letters = LettersOf(ThreeNameReport("10:05:30", "0:05:30", "101"));
  QVERIFY(form.Record().Report.empty());
  QVERIFY(form.Record().Choices.empty());
  const std::filesystem::path stored = form.StoredResult();
  // The name comes from the finish, not the start: 22 December 2026, 10:05:30 gives
  // 20261222-100530.
  QCOMPARE(zorq::ui::PathToText(stored.filename()), QString("ZORQ-20261222-100530.txt"));
  QCOMPARE(zorq::ui::PathToText(stored.parent_path()), rig.Path("Output"));
  QCOMPARE(ReadAll(stored), letters + "\r\n");
  // Hidden files are counted too, so any working file left beside the result makes this fail.
  QCOMPARE(QDir(rig.Path("Output")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void ComparingAndFinishTest::mixedChoicesAreStoredAsMade() {
  // Five names, ten pairs; each choice made by a click on its box, some after a first click on
  // the other one, and confirmed by Continue or by Enter.
  const QStringList roster{QStringLiteral("Кто?"), QStringLiteral("Первый"), QStringLiteral("Второй"),
                           QStringLiteral("Третий"), QStringLiteral("Четвёртый"), QStringLiteral("Пятый")};
  // One digit for each of the 5*4/2 = 10 pairs, 1 for left and 0 for right, in the order the pairs
  // are shown.
  const QString digits = "1101000110";
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 12, 34)});
  WriteRoster(rig.folder.path(), roster);
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(rig);
  rig.form->EditExpertCode->setText("E-17");
  rig.form->EditExpertName->setText(QStringLiteral("Иванов И.И."));
  Press(Qt::Key_Return);
  auto& form = *rig.form;
  QCOMPARE(form.Tag(), int(AssessmentState::Comparing));
  for (int pair = 0; pair < digits.size(); ++pair) {
    const bool left = digits[pair] == u'1';
    // Pairs at index 1, 4 and 7 are first marked on the wrong side. At index 4 the digit is 0, so
    // left is clicked and then right, and only the last click may count.
    if (pair % 3 == 1) QTest::mouseClick(form.CheckButtons[left ? 1 : 0], Qt::LeftButton);
    QTest::mouseClick(form.CheckButtons[left ? 0 : 1], Qt::LeftButton);
    if (pair % 2 == 0) {
      QTest::mouseClick(form.bbContinue, Qt::LeftButton);
    } else {
      form.mInstruction->setFocus();
      Press(Qt::Key_Return);
    }
  }
  // With fewer or more than ten pairs the loop would not end exactly at the finish, and the state
  // or the stored digits would show it.
  QCOMPARE(form.Tag(), int(AssessmentState::Finished));
  QString report = QStringLiteral(
      "22.12.2026\r\nE-17\r\nИванов И.И.\r\nВремя начала теста\r\n10:00:00\r\n"
      "Время окончания парных сравнений\r\n10:12:34\r\nВремя выполнения парных сравнений\r\n0:12:34\r\n5\r\n10\r\n");
  // Counting starts at 1 because roster[0] is the title, which the report does not carry.
  for (int k = 1; k <= 5; ++k) report += roster[k] + QStringLiteral("\r\n");
  report += digits;
  QCOMPARE(ReadAll(form.StoredResult()), LettersOf(zorq::ui::ToCp1251(report)) + "\r\n");
}

// Gives up an assessment with one pair continued and the second marked but not continued, then
// checks that nothing of it survives.
void ComparingAndFinishTest::okWhileComparingStartsAgain() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 7, 0)});
  StartThreeNameAssessment(rig);
  auto& form = *rig.form;
  QTest::mouseClick(form.CheckButtons[1], Qt::LeftButton);
  QTest::mouseClick(form.bbContinue, Qt::LeftButton);
  QTest::mouseClick(form.CheckButtons[0], Qt::LeftButton);
  QCOMPARE(form.Record().PairIndex, 1);

  // The operator confirms that the comparisons made are given up.
  rig.questions.Answers = {true};
  PassGate(rig);
  QCOMPARE(rig.questions.Questions, QStringList{texts::AskRestartAssessment});
  QCOMPARE(form.Tag(), int(AssessmentState::Comparing));
  QCOMPARE(form.Record().PairIndex, 0);
  // The abandoned run had marked left on its second pair, so a record that was not reset would
  // show a 1 in the middle.
  QCOMPARE(form.Record().Choices, (std::vector<std::uint8_t>{0, 0, 0}));
  QCOMPARE(form.NameBoxes[0]->text(), ThreeNames[1]);
  QCOMPARE(form.NameBoxes[1]->text(), ThreeNames[2]);
  QCOMPARE(form.StatusText(0), QString::fromUtf8("1 из 3 [N=3]"));
  // One set of pair controls, none of them pressed, and a new header with the new start.
  QCOMPARE(form.gbQuestions->findChildren<QToolButton*>().size(), 2);
  QCOMPARE(form.gbQuestions->findChildren<QLineEdit*>().size(), 2);
  for (QToolButton* check : form.CheckButtons) QVERIFY(!check->isChecked());
  QVERIFY(form.Record().Report.find("10:07:00") != std::string::npos);
  // Focus can arrive only after further events are processed, so this check is retried instead of
  // made once.
  QTRY_COMPARE(QApplication::focusWidget(), form.bbContinue);
  // The new set works as the first did.
  QTest::mouseClick(form.CheckButtons[1], Qt::LeftButton);
  QCOMPARE(int(form.Record().Choices[0]), 0);
  QVERIFY(!form.CheckButtons[0]->isChecked());
}

// Passes the gate again after the finish and checks that the stored path, the file's bytes, the
// file count and the closing text are all unchanged.
void ComparingAndFinishTest::okAfterTheFinishOnlyCloses() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 1, 0)});
  StartThreeNameAssessment(rig);
  for (int pair = 0; pair < 3; ++pair) {
    QTest::mouseClick(rig.form->CheckButtons[0], Qt::LeftButton);
    QTest::mouseClick(rig.form->bbContinue, Qt::LeftButton);
  }
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Finished));
  const std::filesystem::path stored = rig.form->StoredResult();
  // Read before the gate is passed again, so that a result rewritten under the same name would be
  // noticed.
  const std::string letters = ReadAll(stored);
  PassGate(rig);
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Finished));
  QCOMPARE(rig.form->StoredResult(), stored);
  QCOMPARE(ReadAll(stored), letters);
  QCOMPARE(QDir(rig.Path("Output")).entryList(QDir::Files | QDir::Hidden).size(), 1);
  QVERIFY(!rig.form->gbQuestions->isVisible());
  QCOMPARE(rig.form->mInstruction->toPlainText().split(u'\n').last(), texts::ClosingLine2);
  QVERIFY(rig.errors.Messages.isEmpty());
}

ZORQ_WINDOW_TEST_CLASS(ComparingAndFinishTest)

#include "ComparingAndFinishTest.moc"
