// The main window and the About box driven as the operator and the expert drive them: keys,
// clicks and the system menu, on the offscreen platform.

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Cp1251.h"
#include "ErrorBox.h"
#include "ReportKey.h"
#include "UnitPC1.h"
#include "WindowRig.h"
#include "WindowTexts.h"

using zorq::AssessmentState;
using zorq::test::At;
using zorq::test::WindowRig;
using zorq::test::WriteRoster;
namespace texts = zorq::ui::texts;

namespace {

// Drives the main window and the About box with simulated keys, clicks and context-menu events,
// then checks the controls, the assessment record, the stored file and the recorded effects on the
// workstation. The helpers form a chain: a roster is written, the window is shown, the About box
// is confirmed, code and name are entered, and the pairs are compared until the finish. The roster
// must exist before the About box is confirmed, because that step loads it. Tests that need the
// window build their own WindowRig, so no state passes between them. Times given to the rig are
// used in order, first for the start and then for the finish.
const QStringList ThreeNames = {QStringLiteral("Кто работает эффективнее?"), QStringLiteral("Андреева А.А."),
                                QStringLiteral("Белов Б.Б."), QStringLiteral("Васильева В.В.")};

// Presses `key` where the user's key goes: the focused control, else the active window.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // The target is looked up anew at each call, so a key lands wherever the previous step left the
  // focus. Tests that care which control handles a key must first set the focus or wait for it.
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) target = QApplication::activeWindow();
  // A failed QVERIFY returns from this helper alone, and QTest marks the running test as failed.
  // The macro uses a plain return, so helpers that contain it have to return void.
  QVERIFY(target != nullptr);
  QTest::keyClick(target, key, modifiers);
}

// Types `text` into the focused control, one key per character, Cyrillic as well.
void Type(const QString& text) {
  QWidget* target = QApplication::focusWidget();
  QVERIFY(target != nullptr);
  for (const QChar c : text) {
    // Qt's key codes for Latin letters equal the upper-case character, so "e" is sent with the
    // code of "E". The text argument carries the character as typed, and that is what a field
    // inserts, so the case is kept.
    const auto key = Qt::Key(c.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Press, target, key, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, target, key, QString(c), Qt::NoModifier);
  }
}

// A right click at `position` of `widget`, as the platform reports it.
void RightClick(QWidget* widget, QPoint position) {
  // The event is sent directly, with no mouse press before it, and needs both the position in the
  // widget and the same point on the screen. sendEvent returns only after the handlers have run.
  QContextMenuEvent event(QContextMenuEvent::Mouse, position, widget->mapToGlobal(position));
  QApplication::sendEvent(widget, &event);
}

// Returns the outcome instead of checking it, so that the caller can wrap it in QVERIFY and stop
// there. Waiting for activation matters because focus and key checks depend on an active window.
bool ShowAndActivate(zorq::ui::TForm1& form) {
  form.show();
  form.activateWindow();
  return QTest::qWaitForWindowActive(&form);
}

// Opens the About box through the system menu and confirms it with OK.
void PassGate(WindowRig& rig) {
  // The command is given straight to the window, without opening the menu. The call returns while
  // the box is still open, which is why the OK button can be clicked on the next lines. What OK
  // leads to depends on the state: it loads the roster, runs the Enter step, asks about a restart,
  // or just closes.
  rig.form->WMSysCommand(zorq::ui::AboutCommand);
  QVERIFY(rig.about->isVisible());
  QTest::mouseClick(rig.about->OKButton, Qt::LeftButton);
  QVERIFY(!rig.about->isVisible());
}

// Rig with the three-name roster, through the gate, code and name typed and the first pair on
// screen.
void StartThreeNameAssessment(WindowRig& rig) {
  // The roster has to be in place before PassGate, since confirming the box reads it; without it
  // the window would stay in Idle and the focus checks below would fail.
  WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(rig);
  QTRY_COMPARE(QApplication::focusWidget(), rig.form->EditUser);
  Type("E-17");
  // The name is still empty here, so this first Enter only moves the focus to EditPassword. The
  // second Enter, with both fields filled, starts the comparing.
  Press(Qt::Key_Return);
  QTRY_COMPARE(QApplication::focusWidget(), rig.form->EditPassword);
  Type(QStringLiteral("Иванов И.И."));
  Press(Qt::Key_Return);
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Comparing));
}

// The report of the assessment StartThreeNameAssessment starts at 10:00:00, finished at
// `finish` with the choice digits `digits`.
std::string ThreeNameReport(const char* finish, const char* elapsed, const char* digits) {
  // The two lines holding "3" are the number of names and the number of pairs, which are equal for
  // this roster: 3 * 2 / 2 = 3. The digits come last with no line end, one per pair in the order
  // (1,2), (1,3), (2,3): 1 when the left person was marked, 0 when the right one was.
  return zorq::test::Cp1251(std::string("22.12.2026\r\nE-17\r\nИванов И.И.\r\nВремя начала теста\r\n10:00:00\r\n"
                                        "Время окончания парных сравнений\r\n") +
                            finish + "\r\nВремя выполнения парных сравнений\r\n" + elapsed +
                            "\r\n3\r\n3\r\nАндреева А.А.\r\nБелов Б.Б.\r\nВасильева В.В.\r\n" + digits);
}

// The letters of `report` enciphered with the build's key.
std::string LettersOf(const std::string& report) {
  // The expected letters are computed rather than written out as a constant, so the tests follow a
  // change of key. The cipher object is new at each call, so nothing carries over from an earlier
  // report.
  const zorq::ReportKeyBytes key = zorq::ReportKey();
  zorq::UnitPC1 cipher;
  return cipher.Crypt(key.View(), report);
}

// childAt skips hidden children and gives the one in front at that point, or null where there is
// none. It therefore tells which of two overlapping panels is on top, which isVisible alone would
// not.
QWidget* WidgetAt(zorq::ui::TForm1& form, QPoint point) { return form.childAt(point); }

// Binary mode keeps the "\r\n" line ends as they are on disk, so a comparison covers them too. A
// file that cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// QTest runs the private slots as test cases in the order declared. A slot ending in _data is not
// a test itself: it fills the table of the slot with the same name, which then runs once for each
// row.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startScreenIsAnEmptyWindowAndTheWorkstationIsSetUp();
  void systemMenuOpensTheAboutBoxOnce();
  void systemMenuKeysAndClose();
  void gateLoadsTheRosterAndAsksForCodeAndName();
  void enterBeforeTheGateDoesNothing();
  void missingRosterCanBeRetried();
  void refusedRosters_data();
  void refusedRosters();
  void identificationSendsTheFocusToTheEmptyName_data();
  void identificationSendsTheFocusToTheEmptyName();
  void startShowsTheFirstPair();
  void escClosesFromIdentificationAndShowsTheTaskbar();
  void keysWhileComparingAndAfterTheFinish();
  void focusedPushButtonTakesEnter();
  void wholeAssessmentIsStoredEnciphered();
  void okWhileComparingStartsAgain();
  void okDuringIdentificationWithBothFieldsStarts();
  void okAfterTheFinishOnlyCloses();
  void failedStoringKeepsTheLettersOnScreen_data();
  void failedStoringKeepsTheLettersOnScreen();
  void fieldsRefuseCharactersTheCodePageLacks();
  void errorBoxIsCaptionedWithTheApplicationTitle();
};

void MainWindowTest::startScreenIsAnEmptyWindowAndTheWorkstationIsSetUp() {
  WindowRig rig;
  QVERIFY(ShowAndActivate(*rig.form));
  auto& form = *rig.form;

  // The rig's workstation records sounds, keyboard layouts and the taskbar state, so the effects
  // of starting can be compared as plain values.
  QCOMPARE(rig.workstation.Played, std::vector<std::string>{"ID_start"});
  QCOMPARE(rig.workstation.Layouts, std::vector<std::string>{"00000409"});
  QVERIFY(rig.workstation.TaskbarHidden);
  QCOMPARE(form.Tag(), int(AssessmentState::Idle));
  QCOMPARE(form.windowTitle(), texts::MainCaption);

  // The identification panel is in front, and nothing on it is shown.
  QCOMPARE(WidgetAt(form, QPoint(470, 240)), form.PaPassword);
  // The same point is probed in startShowsTheFirstPair, where paTest answers instead. Together the
  // two checks show that the panels change places when comparing starts.
  QCOMPARE(WidgetAt(form, QPoint(500, 700)), form.PaPassword);
  for (QWidget* control : {static_cast<QWidget*>(form.GroupBoxUser), static_cast<QWidget*>(form.GroupBoxPasswrd),
                           static_cast<QWidget*>(form.BtnEnter), static_cast<QWidget*>(form.BtnExit),
                           static_cast<QWidget*>(form.cbName)}) {
    QVERIFY2(!control->isVisible(), qPrintable(control->objectName()));
  }
  QCOMPARE(form.GroupBoxUser->title(), texts::LoginCaption);
  QCOMPARE(form.GroupBoxPasswrd->title(), texts::PasswordCaption);
  // The masking holds only until the roster is loaded; after that the same field takes the
  // expert's name in plain view, as gateLoadsTheRosterAndAsksForCodeAndName checks.
  QCOMPARE(form.EditPassword->echoMode(), QLineEdit::Password);
  QVERIFY(form.meTitle->toPlainText().isEmpty());

  // The comparison panel behind it holds its designed texts.
  QCOMPARE(form.mInstruction->toPlainText(), texts::InstructionLines.join(u'\n'));
  QCOMPARE(form.StatusText(1), texts::HintAtStart);
  QCOMPARE(form.gbInstr->title(), texts::InstructionCaption);
  QCOMPARE(form.bbContinue->text(), texts::ContinueButton);
  QCOMPARE(form.bbContinue->geometry(), QRect(400, 666, 222, 32));
  QCOMPARE(form.gbQuestions->geometry(), QRect(8, 432, 1008, 201));
  QCOMPARE(form.meTitle->geometry(), QRect(38, 336, 940, 81));
  // The status bar is checked against the form's own size, not fixed numbers: it fills the full
  // width of the lowest 22 pixels.
  QCOMPARE(form.sbShotInstr->geometry(), QRect(0, form.height() - 22, form.width(), 22));
  QVERIFY(!rig.about->isVisible());
  QVERIFY(rig.errors.Messages.isEmpty());
}

void MainWindowTest::systemMenuOpensTheAboutBoxOnce() {
  WindowRig rig;
  QVERIFY(ShowAndActivate(*rig.form));
  // A right click anywhere on the window opens its system menu.
  RightClick(rig.form->PaPassword, QPoint(600, 500));
  QMenu* menu = rig.form->SystemMenu();
  QVERIFY(menu != nullptr);
  QTRY_VERIFY(menu->isVisible());
  QStringList entries;
  // A separator has no text of its own, so it is written as "-" to make its place in the order
  // part of the comparison.
  for (QAction* action : menu->actions()) entries << (action->isSeparator() ? "-" : action->text());
  QCOMPARE(entries, (QStringList{texts::CloseEntry, "-", texts::AboutEntry}));

  // Triggering an action from code does not close the menu it belongs to, so the menu is hidden by
  // hand on the next line.
  menu->actions().last()->trigger();
  menu->hide();
  QVERIFY(rig.about->isVisible());
  QCOMPARE(rig.about->windowTitle(), texts::AboutCaption);
  // Choosing it again leaves the one box open.
  rig.form->WMSysCommand(zorq::ui::AboutCommand);
  QVERIFY(rig.about->isVisible());
  // Counts the boxes owned by the form, so a second box created by the repeated command would be
  // found even if it were hidden behind the first.
  QCOMPARE(rig.form->findChildren<zorq::ui::TAboutBox*>().size(), 1);
  // Other commands do not open it.
  rig.about->hide();
  // Any command number other than AboutCommand serves here. The box was hidden just before, so it
  // would be seen to open again.
  rig.form->WMSysCommand(0xF010);
  QVERIFY(!rig.about->isVisible());
}

void MainWindowTest::systemMenuKeysAndClose() {
  // Three key combinations open the same menu. Choosing the first entry closes the window, so the
  // loop needs a new rig for each combination.
  const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
      {Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Space, Qt::AltModifier}};
  for (const auto& [key, modifiers] : keys) {
    WindowRig rig;
    QVERIFY(ShowAndActivate(*rig.form));
    Press(key, modifiers);
    // The menu may take a turn of the event loop to appear, hence the retrying check. Its message
    // names the combination that failed, since one line serves all three.
    QTRY_VERIFY2(rig.form->SystemMenu()->isVisible(), qPrintable(QKeySequence(key | modifiers).toString()));
    // "Закрыть" closes the window and brings the taskbar back.
    rig.form->SystemMenu()->actions().first()->trigger();
    QVERIFY(!rig.form->isVisible());
    QVERIFY(!rig.workstation.TaskbarHidden);
  }
}

void MainWindowTest::gateLoadsTheRosterAndAsksForCodeAndName() {
  WindowRig rig;
  WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  auto& form = *rig.form;
  rig.form->WMSysCommand(zorq::ui::AboutCommand);
  // Press sends the key to the focused control or the active window, so Enter must wait until the
  // About box is active; otherwise the main window could receive it.
  QTRY_VERIFY(rig.about->isActiveWindow());
  // Enter in the About box presses its default button, OK.
  Press(Qt::Key_Return);
  QVERIFY(!rig.about->isVisible());

  QCOMPARE(form.Tag(), int(AssessmentState::Identification));
  QVERIFY(form.Record().RosterLoaded);
  for (QWidget* control : {static_cast<QWidget*>(form.GroupBoxUser), static_cast<QWidget*>(form.GroupBoxPasswrd),
                           static_cast<QWidget*>(form.BtnEnter), static_cast<QWidget*>(form.BtnExit)}) {
    QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
  }
  // The list stays hidden but is filled all the same, so its contents can be checked further down.
  QVERIFY(!form.cbName->isVisible());
  QCOMPARE(form.GroupBoxUser->title(), texts::ExpertCodeCaption);
  QCOMPARE(form.GroupBoxPasswrd->title(), texts::ExpertNameCaption);
  QCOMPARE(form.EditPassword->echoMode(), QLineEdit::Normal);
  QTRY_COMPARE(QApplication::focusWidget(), form.EditUser);
  // The layout recorded at the start is followed by a second one when the fields for code and name
  // open. The tests where the roster does not load, or the gate is not passed, still see just the
  // first.
  QCOMPARE(rig.workstation.Layouts, (std::vector<std::string>{"00000409", "00000419"}));
  QCOMPARE(form.meTitle->toPlainText(), ThreeNames[0]);
  QCOMPARE(form.cbName->count(), 3);
  QCOMPARE(form.cbName->itemText(2), ThreeNames[3]);
  QCOMPARE(int(form.Record().RosterCount), 3);
  QVERIFY(rig.errors.Messages.isEmpty());
}

void MainWindowTest::enterBeforeTheGateDoesNothing() {
  WindowRig rig;
  WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  // The roster is there and could be loaded, so an empty record afterwards shows that Enter did
  // not try. After a failed load the state is Idle too, yet Enter does load then, as
  // missingRosterCanBeRetried shows; Tag alone does not tell the two situations apart.
  Press(Qt::Key_Return);
  Press(Qt::Key_A);
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Idle));
  QVERIFY(!rig.form->Record().RosterLoaded);
  QCOMPARE(rig.form->cbName->count(), 0);
  QCOMPARE(rig.workstation.Layouts.size(), 1u);
  QVERIFY(rig.errors.Messages.isEmpty());
  QVERIFY(rig.form->isVisible());
}

void MainWindowTest::missingRosterCanBeRetried() {
  WindowRig rig;
  QVERIFY(ShowAndActivate(*rig.form));
  auto& form = *rig.form;
  PassGate(rig);

  const QString path = QDir::toNativeSeparators(rig.Path("Input/Persons.txt"));
  QCOMPARE(rig.errors.Messages.size(), 1);
  // The path is compared in the platform's own notation and must end its line, so the advice or
  // reason that follows cannot run into it.
  QVERIFY2(rig.errors.Messages[0].startsWith("Cannot open file " + path + "\n"), qPrintable(rig.errors.Messages[0]));
  // Nothing changed, and the fields stand with their designed captions and masking.
  QCOMPARE(form.Tag(), int(AssessmentState::Idle));
  QVERIFY(!form.Record().RosterLoaded);
  QVERIFY(form.GroupBoxUser->isVisible());
  QCOMPARE(form.GroupBoxUser->title(), texts::LoginCaption);
  QCOMPARE(form.EditPassword->echoMode(), QLineEdit::Password);
  QCOMPARE(rig.workstation.Layouts.size(), 1u);

  // Text in a field: the name field is emptied and takes the focus; no new load.
  form.EditUser->setFocus();
  Type("abc");
  form.EditPassword->setText("secret");
  // With text in the fields Enter takes the other branch: it clears only the name field and leaves
  // "abc" alone. The unchanged message count proves that no load was attempted, because the file
  // is still missing and a load would have added a message.
  Press(Qt::Key_Return);
  QVERIFY(form.EditPassword->text().isEmpty());
  QCOMPARE(form.EditUser->text(), QString("abc"));
  QTRY_COMPARE(QApplication::focusWidget(), form.EditPassword);
  QCOMPARE(rig.errors.Messages.size(), 1);

  // Both empty: the load is tried again, and fails again while the file is missing.
  form.EditUser->clear();
  // EditPassword was emptied by the Enter above and EditUser has just been cleared, so both fields
  // are empty, which is the condition for a new load. It still holds for the Enter after the
  // roster is written.
  Press(Qt::Key_Return);
  QCOMPARE(rig.errors.Messages.size(), 2);

  // Once the file is there, Enter loads it.
  WriteRoster(rig.folder.path(), ThreeNames);
  Press(Qt::Key_Return);
  // Still two messages: the successful load adds none.
  QCOMPARE(rig.errors.Messages.size(), 2);
  QCOMPARE(form.Tag(), int(AssessmentState::Identification));
  QCOMPARE(form.cbName->count(), 3);
}

void MainWindowTest::refusedRosters_data() {
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QString>("message");
  // The title is a line of its own and not a name, so this list has 257 lines for 256 names.
  QStringList tooMany{"Title"};
  for (int i = 1; i <= 256; ++i) tooMany << QString("Name %1").arg(i);
  // With no lines at all there is not even a title to read, so this message differs from the rows
  // below, which give the number of names found. One name is refused as well, since it makes no
  // pair.
  QTest::newRow("empty file") << QStringList{} << "List index out of bounds (0)";
  QTest::newRow("title only") << QStringList{"Title"} << QString::fromUtf8("фамилий: 0");
  QTest::newRow("one name") << QStringList{"Title", "Single"} << QString::fromUtf8("фамилий: 1");
  QTest::newRow("256 names") << tooMany << QString::fromUtf8("фамилий: 256");
}

void MainWindowTest::refusedRosters() {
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
  // A refused roster must leave no trace. Even where the file has a title, meTitle stays empty and
  // the list gets no entries, so the checks are the same for every row.
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Idle));
  QVERIFY(!rig.form->Record().RosterLoaded);
  QCOMPARE(rig.form->cbName->count(), 0);
  QVERIFY(rig.form->meTitle->toPlainText().isEmpty());
}

void MainWindowTest::identificationSendsTheFocusToTheEmptyName_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("starts");
  // The assessment starts only when both fields hold text. In the rows that do not start, the
  // focus goes to EditPassword, also in "name only", where EditUser is the empty field.
  QTest::newRow("code only") << "E-17" << "" << false;
  QTest::newRow("name only") << "" << QString::fromUtf8("Иванов") << false;
  QTest::newRow("neither") << "" << "" << false;
  // Text is not trimmed before the test for emptiness, so a single space counts as filled, and the
  // spaces reach the record as typed.
  QTest::newRow("spaces count as filled") << " " << "  " << true;
  QTest::newRow("both") << "E-17" << QString::fromUtf8("Иванов И.И.") << true;
}

void MainWindowTest::identificationSendsTheFocusToTheEmptyName() {
  QFETCH(QString, code);
  QFETCH(QString, name);
  QFETCH(bool, starts);
  WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
  WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(rig);
  rig.form->EditUser->setText(code);
  rig.form->EditPassword->setText(name);
  // Puts the focus away from EditPassword first, so finding it there later can only be the work of
  // Enter.
  rig.form->EditUser->setFocus();
  Press(Qt::Key_Return);
  if (starts) {
    QCOMPARE(rig.form->Tag(), int(AssessmentState::Comparing));
    // The record holds code page 1251 bytes while the fields hold Unicode, so the expected value
    // is converted the same way before comparing.
    QCOMPARE(rig.form->Record().ExpertCode, zorq::ui::ToCp1251(code));
    QCOMPARE(rig.form->Record().ExpertName, zorq::ui::ToCp1251(name));
  } else {
    QCOMPARE(rig.form->Tag(), int(AssessmentState::Identification));
    QTRY_COMPARE(QApplication::focusWidget(), rig.form->EditPassword);
    // Both texts survive here. This differs from Enter after a failed load, which empties the name
    // field.
    QCOMPARE(rig.form->EditUser->text(), code);
    QCOMPARE(rig.form->EditPassword->text(), name);
  }
}

void MainWindowTest::startShowsTheFirstPair() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
  StartThreeNameAssessment(rig);
  auto& form = *rig.form;

  QCOMPARE(WidgetAt(form, QPoint(500, 700)), form.paTest);
  QCOMPARE(form.NameBoxes[0]->text(), ThreeNames[1]);
  QCOMPARE(form.NameBoxes[1]->text(), ThreeNames[2]);
  QCOMPARE(form.NameBoxes[0]->parentWidget(), form.gbQuestions);
  QCOMPARE(form.NameBoxes[0]->geometry(), QRect(24, 52, 377, 40));
  QCOMPARE(form.NameBoxes[1]->geometry(), QRect(605, 52, 377, 40));
  QCOMPARE(form.CheckButtons[0]->geometry(), QRect(192, 133, 40, 36));
  QCOMPARE(form.CheckButtons[1]->geometry(), QRect(775, 133, 40, 36));
  QVERIFY(form.NameBoxes[0]->isReadOnly());
  QCOMPARE(form.NameBoxes[1]->property("Tag").toInt(), 2);
  for (QToolButton* check : form.CheckButtons) {
    QVERIFY(!check->isChecked());
    QCOMPARE(check->property("Tag").toInt(), 0);
    // Since the marks take no focus, clicking one leaves it where it was. A click on a mark
    // followed by Enter therefore still reaches Continue if Continue had the focus.
    QCOMPARE(check->focusPolicy(), Qt::NoFocus);
  }
  QCOMPARE(form.StatusText(0), QString::fromUtf8("1 из 3 [N=3]"));
  QCOMPARE(form.StatusText(1), texts::HintAtStart);
  QTRY_COMPARE(QApplication::focusWidget(), form.bbContinue);
  // The header of the report is written at the start, not at the finish, so its date can be read
  // while the first pair is on screen.
  QCOMPARE(form.Record().Report.substr(0, 10), std::string("22.12.2026"));
  // The identification panel behind takes no clicks and no focus.
  QVERIFY(!form.EditUser->isEnabled());
}

void MainWindowTest::escClosesFromIdentificationAndShowsTheTaskbar() {
  WindowRig rig;
  WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(rig);
  // Checked before Esc so that the taskbar's return below is a real change and not the state it
  // already had.
  QVERIFY(rig.workstation.TaskbarHidden);
  Press(Qt::Key_Escape);
  QVERIFY(!rig.form->isVisible());
  QVERIFY(!rig.workstation.TaskbarHidden);
}

void MainWindowTest::keysWhileComparingAndAfterTheFinish() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 1, 0)});
  StartThreeNameAssessment(rig);
  auto& form = *rig.form;
  // With the focus on the title, Enter is handled by the window itself. On Continue it would be a
  // click of that button, which gives no hint when nothing is marked.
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
  // The hint is the one left by Enter just above; the click neither replaces nor clears it.
  QCOMPARE(form.StatusText(1), texts::HintNoChoice);

  // Through the three pairs with the keypad's Enter.
  for (int pair = 0; pair < 3; ++pair) {
    QTest::mouseClick(form.CheckButtons[1], Qt::LeftButton);
    // Moving the focus back in every round keeps the keypad's Enter on the window's own handling,
    // whatever had the focus after the previous pair.
    form.meTitle->setFocus();
    Press(Qt::Key_Enter);
  }
  QCOMPARE(form.Tag(), int(AssessmentState::Finished));
  // Without QDir::Hidden, names that begin with a dot are left out on Unix-like systems, so this
  // counts finished results only.
  const auto files = QDir(rig.Path("Output")).entryList(QDir::Files);
  QCOMPARE(files.size(), 1);

  // After the finish Enter and Esc do nothing.
  const QString closing = form.mInstruction->toPlainText();
  Press(Qt::Key_Return);
  Press(Qt::Key_Escape);
  QVERIFY(form.isVisible());
  QCOMPARE(form.Tag(), int(AssessmentState::Finished));
  QCOMPARE(form.mInstruction->toPlainText(), closing);
  // A second run of the finish would show up as another file, so the count is taken again after
  // the keys.
  QCOMPARE(QDir(rig.Path("Output")).entryList(QDir::Files).size(), 1);
}

void MainWindowTest::focusedPushButtonTakesEnter() {
  {
    // Enter on Continue is its click: nothing marked, so no message either.
    WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
    StartThreeNameAssessment(rig);
    QTRY_COMPARE(QApplication::focusWidget(), rig.form->bbContinue);
    Press(Qt::Key_Return);
    // The unchanged hint tells the two ways of handling Enter apart: the window's own would have
    // set HintNoChoice, while the button's click says nothing.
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
    rig.form->EditUser->setText("E-17");
    rig.form->EditPassword->setText("Name");
    rig.form->BtnExit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), rig.form->BtnExit);
    Press(Qt::Key_Return);
    QVERIFY(!rig.form->isVisible());
    // Both fields are filled, so the window's Enter would have moved the state to Comparing. That
    // it stayed shows the button alone took the key.
    QCOMPARE(rig.form->Tag(), int(AssessmentState::Identification));
  }
  {
    // Enter on the Enter button runs the Enter step once.
    WindowRig rig;
    WriteRoster(rig.folder.path(), ThreeNames);
    QVERIFY(ShowAndActivate(*rig.form));
    PassGate(rig);
    rig.form->EditUser->setText("E-17");
    rig.form->BtnEnter->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), rig.form->BtnEnter);
    Press(Qt::Key_Return);
    // The name is empty, so one run of the Enter step moves the focus and leaves the state as it
    // is.
    QTRY_COMPARE(QApplication::focusWidget(), rig.form->EditPassword);
    QCOMPARE(rig.form->Tag(), int(AssessmentState::Identification));
  }
}

void MainWindowTest::wholeAssessmentIsStoredEnciphered() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 5, 30)});
  StartThreeNameAssessment(rig);
  auto& form = *rig.form;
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
  // A choice is 1 when the left person is marked and 0 when the right one is. The record follows
  // each click at once, before Continue, so changing the mark turns the 0 here into 1 two lines
  // later.
  QCOMPARE(int(form.Record().Choices[0]), 0);
  QTest::mouseClick(&left, Qt::LeftButton);
  QCOMPARE(int(form.Record().Choices[0]), 1);
  QTest::mouseClick(form.bbContinue, Qt::LeftButton);

  QCOMPARE(form.NameBoxes[0]->text(), ThreeNames[1]);
  // The pairs run (1,2), (1,3), (2,3): the left name stays while the right one advances, then the
  // left one moves on.
  QCOMPARE(form.NameBoxes[1]->text(), ThreeNames[3]);
  QCOMPARE(form.StatusText(0), QString::fromUtf8("2 из 3 [N=3]"));
  QCOMPARE(form.StatusText(1), texts::HintNextPair);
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
  // The second click must not release the mark. If it did, Enter would find nothing marked and the
  // assessment would not finish.
  QTest::mouseClick(&left, Qt::LeftButton);
  QVERIFY(left.isChecked());
  form.mInstruction->setFocus();
  Press(Qt::Key_Return);

  QCOMPARE(form.Tag(), int(AssessmentState::Finished));
  QCOMPARE(rig.workstation.Played, (std::vector<std::string>{"ID_start", "ID_Finish"}));
  // The pointer is sent to the corner of the screen exactly once, at the finish.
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
  QCOMPARE(form.StatusText(0), QString::fromUtf8("3 из 3 [N=3]"));
  // The status bar is not rewritten at the finish: it still shows the last pair and the hint that
  // followed the last mark.
  QCOMPARE(form.StatusText(1), texts::HintAfterChoice);
  QVERIFY(rig.errors.Messages.isEmpty());

  // The stored file holds the letters of the report, enciphered with the build's key; the
  // plain report and the choices are wiped.
  const std::string letters = LettersOf(ThreeNameReport("10:05:30", "0:05:30", "101"));
  QVERIFY(form.Record().Report.empty());
  QVERIFY(form.Record().Choices.empty());
  const std::filesystem::path stored = form.StoredResult();
  // The file name carries the finishing moment, not the start: 10:05:30 becomes 100530.
  QCOMPARE(zorq::ui::PathToText(stored.filename()), QString("ZORQ-20261222-100530.txt"));
  QCOMPARE(zorq::ui::PathToText(stored.parent_path()), rig.Path("Output"));
  // The file ends with a line end that is not part of the enciphered letters, so it is added to
  // the expected text here.
  QCOMPARE(ReadAll(stored), letters + "\r\n");
  // Hidden files are counted as well, so neither a journal nor a temporary file may remain beside
  // the result.
  QCOMPARE(QDir(rig.Path("Output")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void MainWindowTest::okWhileComparingStartsAgain() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 7, 0)});
  StartThreeNameAssessment(rig);
  auto& form = *rig.form;
  QTest::mouseClick(form.CheckButtons[1], Qt::LeftButton);
  QTest::mouseClick(form.bbContinue, Qt::LeftButton);
  QTest::mouseClick(form.CheckButtons[0], Qt::LeftButton);
  // One comparison is finished and the second pair already has a mark, so there is something for
  // the restart to throw away.
  QCOMPARE(form.Record().PairIndex, 1);

  // The operator confirms that the comparisons made are given up.
  rig.questions.Answers = {true};
  PassGate(rig);
  QCOMPARE(rig.questions.Questions, QStringList{texts::AskRestartAssessment});
  QCOMPARE(form.Tag(), int(AssessmentState::Comparing));
  QCOMPARE(form.Record().PairIndex, 0);
  // An unmarked pair and a right mark both read 0 in Choices. The vector alone cannot show that no
  // mark is left, which is why the buttons are checked too.
  QCOMPARE(form.Record().Choices, (std::vector<std::uint8_t>{0, 0, 0}));
  QCOMPARE(form.NameBoxes[0]->text(), ThreeNames[1]);
  QCOMPARE(form.NameBoxes[1]->text(), ThreeNames[2]);
  QCOMPARE(form.StatusText(0), QString::fromUtf8("1 из 3 [N=3]"));
  // One set of pair controls, none of them pressed, and a new header with the new start.
  QCOMPARE(form.gbQuestions->findChildren<QToolButton*>().size(), 2);
  QCOMPARE(form.gbQuestions->findChildren<QLineEdit*>().size(), 2);
  for (QToolButton* check : form.CheckButtons) QVERIFY(!check->isChecked());
  QVERIFY(form.Record().Report.find("10:07:00") != std::string::npos);
  QTRY_COMPARE(QApplication::focusWidget(), form.bbContinue);
  // The new set works as the first did.
  QTest::mouseClick(form.CheckButtons[1], Qt::LeftButton);
  QCOMPARE(int(form.Record().Choices[0]), 0);
  QVERIFY(!form.CheckButtons[0]->isChecked());
}

void MainWindowTest::okDuringIdentificationWithBothFieldsStarts() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
  WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(rig);
  rig.form->EditUser->setText("E-17");
  rig.form->EditPassword->setText("Name");
  // The first confirmation loaded the roster; this one, with both fields filled, acts like Enter
  // and begins the comparing.
  PassGate(rig);
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Comparing));
  QCOMPARE(rig.form->NameBoxes[0]->text(), ThreeNames[1]);
}

void MainWindowTest::okAfterTheFinishOnlyCloses() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 1, 0)});
  StartThreeNameAssessment(rig);
  for (int pair = 0; pair < 3; ++pair) {
    QTest::mouseClick(rig.form->CheckButtons[0], Qt::LeftButton);
    QTest::mouseClick(rig.form->bbContinue, Qt::LeftButton);
  }
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Finished));
  const std::filesystem::path stored = rig.form->StoredResult();
  // The contents are kept before the box is confirmed again, so a rewrite of the file under the
  // same name would be noticed, not just a second file.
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

void MainWindowTest::failedStoringKeepsTheLettersOnScreen_data() {
  QTest::addColumn<bool>("outputIsAFile");
  QTest::newRow("Output is a file") << true;
  QTest::newRow("Output folder is read-only") << false;
}

void MainWindowTest::failedStoringKeepsTheLettersOnScreen() {
  QFETCH(bool, outputIsAFile);
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 1, 0)});
  const QString output = rig.Path("Output");
  if (outputIsAFile) {
    QFile file(output);
    // Opening for writing creates an empty file, and the file object closes it at the end of the
    // block. A file of that name prevents a folder from being made in its place.
    QVERIFY(file.open(QIODevice::WriteOnly));
  } else {
    QVERIFY(QDir().mkpath(output));
    QVERIFY(QFile::setPermissions(output, QFile::ReadOwner | QFile::ExeOwner));
    // For a user who may write regardless of permissions the storing would succeed, and this row
    // would have nothing to check.
    if (QFileInfo(output).isWritable()) QSKIP("this user may write into a read-only folder (root)");
  }
  StartThreeNameAssessment(rig);
  for (int pair = 0; pair < 3; ++pair) {
    QTest::mouseClick(rig.form->CheckButtons[0], Qt::LeftButton);
    QTest::mouseClick(rig.form->bbContinue, Qt::LeftButton);
  }
  auto& form = *rig.form;
  QCOMPARE(form.Tag(), int(AssessmentState::Finished));
  QVERIFY(form.StoredResult().empty());

  const std::string letters = LettersOf(ThreeNameReport("10:01:00", "0:01:00", "111"));
  // Each letter is one byte and becomes one character on screen. Unlike the stored file, the memo
  // has no line end added.
  QCOMPARE(form.mInstruction->toPlainText(), QString::fromLatin1(letters));
  // The plain report and the choices are wiped even though storing failed; what is left is the
  // enciphered text on screen.
  QVERIFY(form.Record().Report.empty());
  QVERIFY(form.Record().Choices.empty());
  // The letters have to be selectable with the mouse and the keyboard, so that they can be copied
  // out by hand.
  QVERIFY(form.mInstruction->textInteractionFlags() & Qt::TextSelectableByMouse);
  QVERIFY(form.mInstruction->textInteractionFlags() & Qt::TextSelectableByKeyboard);

  QCOMPARE(rig.errors.Messages.size(), 1);
  const QString message = rig.errors.Messages[0];
  QVERIFY2(message.startsWith(texts::StoreFailed + QDir::toNativeSeparators(output)), qPrintable(message));
  QVERIFY2(message.contains(texts::StoreFailedReason), qPrintable(message));
  QVERIFY2(message.contains(texts::StoreFailedAdvice), qPrintable(message));
  if (!outputIsAFile) {
    // The right to write is given back before the last check. The empty listing, hidden files
    // included, shows that the failed attempt left nothing behind.
    QFile::setPermissions(output, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(QDir(output).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }
}

void MainWindowTest::fieldsRefuseCharactersTheCodePageLacks() {
  WindowRig rig;
  WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(rig);
  Type(QString::fromUtf8("Ив中€"));
  // The Chinese character is dropped and typing goes on after it. The euro sign stays because code
  // page 1251 contains it.
  QCOMPARE(rig.form->EditUser->text(), QString::fromUtf8("Ив€"));
}

void MainWindowTest::errorBoxIsCaptionedWithTheApplicationTitle() {
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  // Show blocks in the box's own event loop, so the check is queued beforehand and runs inside
  // that loop. The captured locals are still alive then, as this method is waiting in Show.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // If no message box is found, the variables keep their starting values and the comparisons at
    // the end fail.
    if (box == nullptr) return;
    caption = box->windowTitle();
    icon = box->icon();
    text = box->text();
    // Closing the box ends its event loop and lets Show return to the test.
    box->accept();
  });
  // Should the box not be found, close whatever is modal rather than hang.
  QTimer::singleShot(5000, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  zorq::ui::MessageErrorBox box;
  box.Show("Cannot open file /x/Input/Persons.txt");
  QCOMPARE(caption, texts::ApplicationTitle);
  QCOMPARE(icon, QMessageBox::Critical);
  QCOMPARE(text, QString("Cannot open file /x/Input/Persons.txt"));
}

// Entry point for a caller that has already created the QApplication, which the widgets need. The
// result is that of qExec: 0 when all tests passed, otherwise nonzero. The arguments are handed
// on, so single tests can be chosen on the command line.
int RunMainWindowTests(int argc, char** argv) {
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
