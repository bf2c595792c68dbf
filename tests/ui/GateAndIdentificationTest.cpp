// The About box's gate, the roster load behind it and the identification: code and name.
// The main window and the About box driven as the operator and the expert drive them, on the
// offscreen platform.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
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

// Checks that the form stays Idle until a roster loads through the About box, then waits in
// Identification, and moves to Comparing once code and name are both filled. Every test builds its
// own WindowRig, so the folder, the recorded messages and the recorded layouts start fresh. The
// window is shown and activated before keys are sent, because Press and Type name no target
// widget. The slots ending in _data supply rows to the test of the same name, which Qt Test then
// runs once per row. Tests that reach Comparing hand the rig a clock moment, since the report
// opens with the date.
class GateAndIdentificationTest : public QObject {
  Q_OBJECT

 private slots:
  void gateLoadsTheRosterAndAsksForCodeAndName();
  void enterBeforeTheGateDoesNothing();
  void missingRosterCanBeRetried();
  void refusedRosters_data();
  void refusedRosters();
  void identificationSendsTheFocusToTheEmptyName_data();
  void identificationSendsTheFocusToTheEmptyName();
  void okDuringIdentificationWithBothFieldsStarts();
  void fieldsRefuseCharactersTheCodePageLacks();
  void startShowsTheFirstPair();
};

void GateAndIdentificationTest::gateLoadsTheRosterAndAsksForCodeAndName() {
  WindowRig rig;
  WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  auto& form = *rig.form;
  rig.form->WMSysCommand(zorq::ui::AboutCommand);
  // Activation arrives through the event loop, so this waits for it; an Enter sent too early could
  // miss the box.
  QTRY_VERIFY(rig.about->isActiveWindow());
  // Enter in the About box presses its default button, OK.
  Press(Qt::Key_Return);
  QVERIFY(!rig.about->isVisible());

  QCOMPARE(form.Tag(), int(AssessmentState::Identification));
  QVERIFY(form.Record().RosterLoaded);
  // The casts give the braced list one element type; with mixed pointer types the loop could not
  // deduce it.
  for (QWidget* control : {static_cast<QWidget*>(form.GroupBoxExpertCode),
                           static_cast<QWidget*>(form.GroupBoxExpertName), static_cast<QWidget*>(form.BtnEnter),
                           static_cast<QWidget*>(form.BtnExit)}) {
    QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
  }
  // The load fills this combo box with names but does not bring it on screen.
  QVERIFY(!form.cbName->isVisible());
  QCOMPARE(form.GroupBoxExpertCode->title(), texts::ExpertCodeCaption);
  QCOMPARE(form.GroupBoxExpertName->title(), texts::ExpertNameCaption);
  QCOMPARE(form.EditExpertName->echoMode(), QLineEdit::Normal);
  QTRY_COMPARE(QApplication::focusWidget(), form.EditExpertCode);
  // The second layout comes with the successful load: before the gate, and after a failed load,
  // the list holds a single entry.
  QCOMPARE(rig.workstation.Layouts, (std::vector<std::string>{"00000409", "00000419"}));
  QCOMPARE(form.meTitle->toPlainText(), ThreeNames[0]);
  QCOMPARE(form.cbName->count(), 3);
  // ThreeNames[0] is the title line and goes to meTitle, so names begin at index 1 and combo item
  // 2 is ThreeNames[3].
  QCOMPARE(form.cbName->itemText(2), ThreeNames[3]);
  QCOMPARE(int(form.Record().RosterCount), 3);
  QVERIFY(rig.errors.Messages.isEmpty());
}

void GateAndIdentificationTest::enterBeforeTheGateDoesNothing() {
  WindowRig rig;
  // The roster is in place on purpose: an empty form afterwards shows that the keys did not load
  // it, not that there was nothing to load.
  WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  Press(Qt::Key_Return);
  Press(Qt::Key_A);
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Idle));
  QVERIFY(!rig.form->Record().RosterLoaded);
  QCOMPARE(rig.form->cbName->count(), 0);
  QCOMPARE(rig.workstation.Layouts.size(), 1u);
  QVERIFY(rig.errors.Messages.isEmpty());
  QVERIFY(rig.form->isVisible());
}

// Walks one window through three Enter presses after a failed gate: with text in the fields, with
// both empty and the file still missing, and with both empty and the file present. The message
// count tells whether a load was attempted and failed.
void GateAndIdentificationTest::missingRosterCanBeRetried() {
  WindowRig rig;
  QVERIFY(ShowAndActivate(*rig.form));
  auto& form = *rig.form;
  PassGate(rig);

  // No Input/ in the program folder: the box names the folder that is missing and what goes there.
  QCOMPARE(rig.errors.Messages.size(), 1);
  QCOMPARE(rig.errors.Messages[0],
           QString("Нет папки %1, в которой программа ищет список Persons.txt.\n"
                   "Создайте эту папку, положите в неё файл Persons.txt со списком (первая строка - заголовок, "
                   "ниже по одной фамилии в строке) и нажмите Enter ещё раз.")
               .arg(QDir::toNativeSeparators(rig.Path("Input"))));
  // Nothing changed, and the fields stand with their designed captions and masking.
  QCOMPARE(form.Tag(), int(AssessmentState::Idle));
  QVERIFY(!form.Record().RosterLoaded);
  QVERIFY(form.GroupBoxExpertCode->isVisible());
  QCOMPARE(form.GroupBoxExpertCode->title(), texts::LoginCaption);
  QCOMPARE(form.EditExpertName->echoMode(), QLineEdit::Password);
  QCOMPARE(rig.workstation.Layouts.size(), 1u);

  // Text in a field: the name field is emptied and takes the focus; no new load.
  form.EditExpertCode->setFocus();
  Type("abc");
  form.EditExpertName->setText("secret");
  // "secret" has six letters, so six mask characters are shown; text() would still return the word
  // itself.
  QCOMPARE(form.EditExpertName->displayText(), QString(6, u'*'));
  Press(Qt::Key_Return);
  QVERIFY(form.EditExpertName->text().isEmpty());
  QCOMPARE(form.EditExpertCode->text(), QString("abc"));
  QTRY_COMPARE(QApplication::focusWidget(), form.EditExpertName);
  // A further load would fail too and add a second message, so an unchanged count proves that none
  // was tried.
  QCOMPARE(rig.errors.Messages.size(), 1);

  // Both empty: the load is tried again, and fails again while the file is missing from the
  // folder now made.
  QVERIFY(QDir(rig.folder.path()).mkdir("Input"));
  // The previous Enter already emptied the name field, so clearing the code leaves both empty,
  // which is the condition for a retry.
  form.EditExpertCode->clear();
  Press(Qt::Key_Return);
  QCOMPARE(rig.errors.Messages.size(), 2);
  const QString path = QDir::toNativeSeparators(rig.Path("Input/Persons.txt"));
  // The line break after the path pins the whole first line, while the lines after it are left
  // open.
  QVERIFY2(rig.errors.Messages[1].startsWith("Cannot open file " + path + "\n"), qPrintable(rig.errors.Messages[1]));

  // Once the file is there, Enter loads it.
  WriteRoster(rig.folder.path(), ThreeNames);
  Press(Qt::Key_Return);
  QCOMPARE(rig.errors.Messages.size(), 2);
  QCOMPARE(form.Tag(), int(AssessmentState::Identification));
  QCOMPARE(form.cbName->count(), 3);
}

void GateAndIdentificationTest::refusedRosters_data() {
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QString>("message");
  QStringList tooMany{"Title"};
  // Together with the title this makes 257 lines, of which 256 are names.
  for (int i = 1; i <= 256; ++i) tooMany << QString("Name %1").arg(i);
  QTest::newRow("empty file") << QStringList{} << "List index out of bounds (0)";
  // The count in the message leaves out the title, so a file of one line reports 0 names.
  QTest::newRow("title only") << QStringList{"Title"} << QString::fromUtf8("фамилий: 0");
  QTest::newRow("one name") << QStringList{"Title", "Single"} << QString::fromUtf8("фамилий: 1");
  QTest::newRow("256 names") << tooMany << QString::fromUtf8("фамилий: 256");
}

void GateAndIdentificationTest::refusedRosters() {
  QFETCH(QStringList, lines);
  QFETCH(QString, message);
  WindowRig rig;
  WriteRoster(rig.folder.path(), lines);
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(rig);
  QCOMPARE(rig.errors.Messages.size(), 1);
  QVERIFY2(rig.errors.Messages[0].contains(message), qPrintable(rig.errors.Messages[0]));
  // Each message also says what to do: a second line.
  QVERIFY(rig.errors.Messages[0].split(u'\n').size() >= 2);
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Idle));
  QVERIFY(!rig.form->Record().RosterLoaded);
  QCOMPARE(rig.form->cbName->count(), 0);
  // Holds for the rows with a title line too: a refused roster leaves no part of itself in the
  // window.
  QVERIFY(rig.form->meTitle->toPlainText().isEmpty());
}

void GateAndIdentificationTest::identificationSendsTheFocusToTheEmptyName_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("starts");
  QTest::newRow("code only") << "E-17" << "" << false;
  QTest::newRow("name only") << "" << QString::fromUtf8("Иванов") << false;
  QTest::newRow("neither") << "" << "" << false;
  // The fields are tested for being empty, without trimming, so one space is enough to start.
  QTest::newRow("spaces count as filled") << " " << "  " << true;
  QTest::newRow("both") << "E-17" << QString::fromUtf8("Иванов И.И.") << true;
}

void GateAndIdentificationTest::identificationSendsTheFocusToTheEmptyName() {
  QFETCH(QString, code);
  QFETCH(QString, name);
  QFETCH(bool, starts);
  WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
  WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(rig);
  rig.form->EditExpertCode->setText(code);
  rig.form->EditExpertName->setText(name);
  // Starts from the code field so that the later move to the name field can be seen, even in the
  // row where the code is the empty one.
  rig.form->EditExpertCode->setFocus();
  Press(Qt::Key_Return);
  if (starts) {
    QCOMPARE(rig.form->Tag(), int(AssessmentState::Comparing));
    // The record keeps code page 1251 bytes, not Unicode, so the typed text is converted before
    // comparing. In the spaces row this also shows that the blanks are kept.
    QCOMPARE(rig.form->Record().ExpertCode, zorq::ui::ToCp1251(code));
    QCOMPARE(rig.form->Record().ExpertName, zorq::ui::ToCp1251(name));
  } else {
    QCOMPARE(rig.form->Tag(), int(AssessmentState::Identification));
    QTRY_COMPARE(QApplication::focusWidget(), rig.form->EditExpertName);
    QCOMPARE(rig.form->EditExpertCode->text(), code);
    // Unlike Enter before the roster is loaded, which empties the name field, a refused start here
    // leaves both texts alone.
    QCOMPARE(rig.form->EditExpertName->text(), name);
  }
}

void GateAndIdentificationTest::okDuringIdentificationWithBothFieldsStarts() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
  WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(rig);
  rig.form->EditExpertCode->setText("E-17");
  rig.form->EditExpertName->setText("Name");
  // The same step that loaded the roster now finds Identification with both fields filled, and
  // starts the comparison instead of loading again.
  PassGate(rig);
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Comparing));
  QCOMPARE(rig.form->NameBoxes[0]->text(), ThreeNames[1]);
}

void GateAndIdentificationTest::fieldsRefuseCharactersTheCodePageLacks() {
  WindowRig rig;
  WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(rig);
  // After the gate the focus is in the code field, so the typing lands there. Windows-1251 has the
  // Cyrillic letters and the euro sign but not the Chinese character, so three of the four
  // characters remain, in order.
  Type(QString::fromUtf8("Ив中€"));
  QCOMPARE(rig.form->EditExpertCode->text(), QString::fromUtf8("Ив€"));
}

void GateAndIdentificationTest::startShowsTheFirstPair() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
  StartThreeNameAssessment(rig);
  auto& form = *rig.form;

  // childAt returns the topmost visible child at a point, so this shows that the comparison panel
  // covers the form there.
  QCOMPARE(form.childAt(QPoint(500, 700)), form.ComparisonPanel);
  QCOMPARE(form.NameBoxes[0]->text(), ThreeNames[1]);
  QCOMPARE(form.NameBoxes[1]->text(), ThreeNames[2]);
  // Geometry is relative to the parent, so the rectangles below mean something only with this
  // parent.
  QCOMPARE(form.NameBoxes[0]->parentWidget(), form.gbQuestions);
  QCOMPARE(form.NameBoxes[0]->geometry(), QRect(24, 52, 377, 40));
  QCOMPARE(form.NameBoxes[1]->geometry(), QRect(605, 52, 377, 40));
  QCOMPARE(form.CheckButtons[0]->geometry(), QRect(192, 133, 40, 36));
  QCOMPARE(form.CheckButtons[1]->geometry(), QRect(775, 133, 40, 36));
  QVERIFY(form.NameBoxes[0]->isReadOnly());
  // The tag matches the person's index in ThreeNames: the right box shows ThreeNames[2] and
  // carries 2.
  QCOMPARE(form.NameBoxes[1]->property("Tag").toInt(), 2);
  for (QToolButton* check : form.CheckButtons) {
    QVERIFY(!check->isChecked());
    QCOMPARE(check->property("Tag").toInt(), 0);
    // With NoFocus, clicking a mark leaves the keyboard focus where it was, on bbContinue.
    QCOMPARE(check->focusPolicy(), Qt::NoFocus);
  }
  // The two threes differ in meaning: the first counts pairs, 3 * 2 / 2 = 3, and N counts names.
  // Four names would give 6 pairs.
  QCOMPARE(form.StatusText(0), QString::fromUtf8("1 из 3 [N=3]"));
  QCOMPARE(form.StatusText(1), texts::HintAtStart);
  QTRY_COMPARE(QApplication::focusWidget(), form.bbContinue);
  // The first ten characters are the date from the rig's clock, day first: At(2026, 12, 22, ...)
  // gives 22.12.2026.
  QCOMPARE(form.Record().Report.substr(0, 10), std::string("22.12.2026"));
  // The identification panel behind takes no clicks and no focus.
  QVERIFY(!form.EditExpertCode->isEnabled());
}

ZORQ_WINDOW_TEST_CLASS(GateAndIdentificationTest)

#include "GateAndIdentificationTest.moc"
