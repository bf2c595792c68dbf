// The start screen, the system menu and its keys, and the error box the program reports in.
// The main window and the About box driven as the operator and the expert drive them, on the
// offscreen platform.

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "ErrorBox.h"
#include "Resource.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "WindowTestClass.h"
#include "WindowTexts.h"

using zorq::AssessmentState;
using namespace zorq::test;
namespace texts = zorq::ui::texts;

class StartAndSystemMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void startScreenIsAnEmptyWindowAndTheWorkstationIsSetUp();
  void systemMenuOpensTheAboutBoxOnce();
  void systemMenuKeysAndClose();
  void errorBoxIsCaptionedWithTheApplicationTitle();
  void iconAndGlyphsAreThePicturesAsDrawn();
};

void StartAndSystemMenuTest::startScreenIsAnEmptyWindowAndTheWorkstationIsSetUp() {
  WindowRig rig;
  QVERIFY(ShowAndActivate(*rig.form));
  auto& form = *rig.form;

  QCOMPARE(rig.workstation.Played, std::vector<std::string>{"ID_start"});
  QCOMPARE(rig.workstation.Layouts, std::vector<std::string>{"00000409"});
  QVERIFY(rig.workstation.TaskbarHidden);
  QCOMPARE(form.Tag(), int(AssessmentState::Idle));
  QCOMPARE(form.windowTitle(), texts::MainCaption);

  // The identification panel is in front, and nothing on it is shown.
  QCOMPARE(form.childAt(QPoint(470, 240)), form.IdentificationPanel);
  QCOMPARE(form.childAt(QPoint(500, 700)), form.IdentificationPanel);
  for (QWidget* control : {static_cast<QWidget*>(form.GroupBoxExpertCode),
                           static_cast<QWidget*>(form.GroupBoxExpertName), static_cast<QWidget*>(form.BtnEnter),
                           static_cast<QWidget*>(form.BtnExit), static_cast<QWidget*>(form.cbName)}) {
    QVERIFY2(!control->isVisible(), qPrintable(control->objectName()));
  }
  QCOMPARE(form.GroupBoxExpertCode->title(), texts::LoginCaption);
  QCOMPARE(form.GroupBoxExpertName->title(), texts::PasswordCaption);
  QCOMPARE(form.EditExpertName->echoMode(), QLineEdit::Password);
  QVERIFY(form.meTitle->toPlainText().isEmpty());

  // The comparison panel behind it holds its designed texts. It is hidden, not only covered,
  // so that nothing on it is laid out for a first frame that shows none of it.
  QVERIFY(form.ComparisonPanel->isHidden());
  // The memo lays out its text when it is first given its size.
  QVERIFY(form.mInstruction->viewport()->testAttribute(Qt::WA_PendingResizeEvent));
  QCOMPARE(form.mInstruction->toPlainText(), texts::InstructionLines.join(u'\n'));
  QCOMPARE(form.StatusText(1), texts::HintAtStart);
  QCOMPARE(form.gbInstr->title(), texts::InstructionCaption);
  QCOMPARE(form.bbContinue->text(), texts::ContinueButton);
  QCOMPARE(form.bbContinue->geometry(), QRect(400, 666, 222, 32));
  QCOMPARE(form.gbQuestions->geometry(), QRect(8, 432, 1008, 201));
  QCOMPARE(form.meTitle->geometry(), QRect(38, 336, 940, 81));
  QCOMPARE(form.StatusBar->geometry(), QRect(0, form.height() - 22, form.width(), 22));
  QVERIFY(!rig.about->isVisible());
  QVERIFY(rig.errors.Messages.isEmpty());
}

void StartAndSystemMenuTest::systemMenuOpensTheAboutBoxOnce() {
  WindowRig rig;
  QVERIFY(ShowAndActivate(*rig.form));
  // A right click anywhere on the window opens its system menu.
  RightClick(rig.form->IdentificationPanel, QPoint(600, 500));
  QMenu* menu = rig.form->SystemMenu();
  QVERIFY(menu != nullptr);
  QTRY_VERIFY(menu->isVisible());
  QStringList entries;
  for (QAction* action : menu->actions()) entries << (action->isSeparator() ? "-" : action->text());
  QCOMPARE(entries, (QStringList{texts::CloseEntry, "-", texts::AboutEntry}));
  // The box makes its controls when it first opens, not at the program's start.
  QVERIFY(rig.about->findChildren<QWidget*>().isEmpty());

  menu->actions().last()->trigger();
  menu->hide();
  QVERIFY(rig.about->isVisible());
  QCOMPARE(rig.about->windowTitle(), texts::AboutCaption);
  // Choosing it again leaves the one box open.
  rig.form->WMSysCommand(zorq::ui::AboutCommand);
  QVERIFY(rig.about->isVisible());
  QCOMPARE(rig.form->findChildren<zorq::ui::TAboutBox*>().size(), 1);
  // Other commands do not open it.
  rig.about->hide();
  rig.form->WMSysCommand(0xF010);
  QVERIFY(!rig.about->isVisible());
  // Opened again after it was closed, it shows the controls it made the first time.
  rig.form->WMSysCommand(zorq::ui::AboutCommand);
  QVERIFY(rig.about->isVisible());
  QCOMPARE(rig.about->findChildren<QPushButton*>().size(), 1);
  QCOMPARE(rig.about->findChildren<QLabel*>().size(), 8);
  QCOMPARE(rig.about->focusWidget(), rig.about->OKButton);
  rig.about->hide();
}

void StartAndSystemMenuTest::systemMenuKeysAndClose() {
  const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
      {Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Space, Qt::AltModifier}};
  for (const auto& [key, modifiers] : keys) {
    WindowRig rig;
    QVERIFY(ShowAndActivate(*rig.form));
    Press(key, modifiers);
    QTRY_VERIFY2(rig.form->SystemMenu()->isVisible(), qPrintable(QKeySequence(key | modifiers).toString()));
    // "Закрыть" closes the window and brings the taskbar back.
    rig.form->SystemMenu()->actions().first()->trigger();
    QVERIFY(!rig.form->isVisible());
    QVERIFY(!rig.workstation.TaskbarHidden);
  }
}

void StartAndSystemMenuTest::errorBoxIsCaptionedWithTheApplicationTitle() {
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    caption = box->windowTitle();
    icon = box->icon();
    text = box->text();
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

ZORQ_WINDOW_TEST_CLASS(StartAndSystemMenuTest)

void StartAndSystemMenuTest::iconAndGlyphsAreThePicturesAsDrawn() {
  const QString images = QStringLiteral(ZORQ_RESOURCE_IMAGES "/");
  // The window's icon is the emblem as drawn for the desktop, pixel for pixel.
  WindowRig rig;
  const QImage emblem(images + "MAINICON.png");
  QCOMPARE(emblem.size(), QSize(32, 32));
  QCOMPARE(rig.form->windowIcon().pixmap(QSize(32, 32)).toImage(), QPixmap::fromImage(emblem).toImage());

  // A glyph is its bitmap with every pixel of the bitmap's bottom-left colour made clear (a grey
  // one and an olive one).
  for (const char* name : {"CHECKBOX", "BTN_ENTER"}) {
    const QImage bitmap = QImage(images + name + ".bmp").convertToFormat(QImage::Format_ARGB32);
    const QImage glyph = zorq::resources::LoadGlyph(name).toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!bitmap.isNull(), name);
    QCOMPARE(glyph.size(), bitmap.size());
    const QRgb back = bitmap.pixel(0, bitmap.height() - 1);
    int clear = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
      for (int x = 0; x < bitmap.width(); ++x) {
        const bool isBack = bitmap.pixel(x, y) == back;
        clear += isBack ? 1 : 0;
        const QRgb expected = isBack ? qRgba(0, 0, 0, 0) : bitmap.pixel(x, y);
        QVERIFY2(glyph.pixel(x, y) == expected, qPrintable(QStringLiteral("%1 at %2, %3").arg(name).arg(x).arg(y)));
      }
    }
    QVERIFY2(clear > 0 && clear < bitmap.width() * bitmap.height(), name);
  }
}

#include "StartAndSystemMenuTest.moc"
