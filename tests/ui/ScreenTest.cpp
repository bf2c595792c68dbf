// What the operator and the expert see: the fields, the name boxes, the title, the status bar,
// the group boxes and the About box, measured against the fonts and the style that draw them;
// and the Enter step after a failed roster load, met by a real modal error box.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <map>

#include "ErrorBox.h"
#include "RecordingQuestionBox.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "WindowTestClass.h"
#include "WindowTexts.h"
#include "WindowWiring.h"

using zorq::AssessmentState;
using zorq::test::At;
using zorq::test::PassGate;
using zorq::test::Press;
using zorq::test::Reactivate;
using zorq::test::ShowAndActivate;
using zorq::test::WindowRig;
using zorq::test::WriteRoster;
namespace texts = zorq::ui::texts;

namespace {

const QString Title = QStringLiteral("Кто работает эффективнее?");
const QString LongName = QStringLiteral("Константинопольская Александра Владимировна");
const QString OtherLongName = QStringLiteral("Преображенский Вячеслав Александрович");

// Rig through the gate with `names` as the roster, code and name filled, the first pair on
// screen.
void StartAssessment(WindowRig& rig, const QStringList& names) {
  WriteRoster(rig.folder.path(), QStringList{Title} + names);
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(*rig.form, *rig.about);
  rig.form->EditExpertCode->setText("E-17");
  rig.form->EditExpertName->setText(QStringLiteral("Иванов И.И."));
  rig.form->EditExpertCode->setFocus();
  Press(Qt::Key_Return);
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Comparing));
}

QLabel* StatusPanel(const zorq::ui::TForm1& form, int panel) {
  const auto labels = form.StatusBar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  return labels.size() == 2 ? labels[panel] : nullptr;
}

// Whether `text` fits the label's contents in width and in height, in the label's font.
bool ShowsWhole(const QLabel& label, const QString& text) {
  const QFontMetrics metrics(label.font());
  const QRect contents = label.contentsRect();
  return metrics.horizontalAdvance(text) <= contents.width() && metrics.height() <= contents.height();
}

// The part of a line edit in which its text is drawn, as its style lays it out.
QRect LineEditTextArea(const QLineEdit& edit) {
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.rect = edit.rect();
  option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  const QMargins margins = edit.textMargins();
  // A line edit keeps two pixels free on either side of its text.
  return edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
      .marginsRemoved(margins)
      .adjusted(2, 0, -2, 0);
}

// The first row from the top, in column `x` of the rendered `widget`, that differs from the
// colour `around` of what lies behind it; -1 when there is none above `below`.
int FirstDrawnRow(QWidget& widget, int x, QColor around, int below) {
  const QImage image = widget.grab().toImage();
  for (int y = 0; y < below && y < image.height(); ++y) {
    if (image.pixelColor(x, y) != around) return y;
  }
  return -1;
}

QRect GroupBoxPart(const QGroupBox& box, QStyle::SubControl part) {
  QStyleOptionGroupBox option;
  option.initFrom(&box);
  option.text = box.title();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxFrame | (box.title().isEmpty() ? QStyle::SC_None : QStyle::SC_GroupBoxLabel);
  option.textAlignment = box.alignment();
  return box.style()->subControlRect(QStyle::CC_GroupBox, &option, part, &box);
}

// An error box that shows the real modal box, counts it, and closes it from a timer the way
// the operator would.
class ModalErrorBox final : public zorq::ui::ErrorBox {
 public:
  enum class CloseBy { Enter, Esc, Click };

  void Show(const QString& message) override {
    ++Shown;
    QTimer::singleShot(0, [this] { CloseWhenUp(0); });
    zorq::ui::MessageErrorBox().Show(message);
  }

  CloseBy Way = CloseBy::Enter;
  // Runs while the box is still up, before it is closed.
  std::function<void()> WhileUp;
  int Shown = 0;

 private:
  void CloseWhenUp(int attempt) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      // Should the box not come up, whatever is modal is closed rather than left hanging.
      if (attempt < 200) QTimer::singleShot(10, [this, attempt] { CloseWhenUp(attempt + 1); });
      return;
    }
    if (WhileUp) WhileUp();
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus != nullptr && focus->window() == box ? focus : box;
    switch (Way) {
      case CloseBy::Enter: QTest::keyClick(target, Qt::Key_Return); break;
      case CloseBy::Esc: QTest::keyClick(target, Qt::Key_Escape); break;
      case CloseBy::Click: QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton); break;
    }
  }
};

// A main window and its About box whose error box is the real modal one.
struct ModalRig {
  ModalRig()
      : assessment(workstation, calendar, zorq::ui::TextToPath(folder.path())),
        form(std::make_unique<zorq::ui::TForm1>(workstation, errors, questions, assessment.session)),
        about(std::make_unique<zorq::ui::TAboutBox>(form.get())) {
    zorq::ui::ConnectWindows(*form, *about);
  }
  ~ModalRig() {
    about.reset();
    form.reset();
  }

  QTemporaryDir folder;
  zorq::test::FakeWorkstation workstation;
  ModalErrorBox errors;
  zorq::test::RecordingQuestionBox questions;
  zorq::test::FixedCalendar calendar{{}};
  zorq::program::Assessment assessment;
  std::unique_ptr<zorq::ui::TForm1> form;
  std::unique_ptr<zorq::ui::TAboutBox> about;
};

}  // namespace

Q_DECLARE_METATYPE(ModalErrorBox::CloseBy)

class ScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void fieldsKeepOneLineOfWhatTheReportHolds_data();
  void fieldsKeepOneLineOfWhatTheReportHolds();
  void maskedFieldsSignWithoutTheCharacter();
  void enterAfterAFailedLoadRunsTheStepOnce_data();
  void enterAfterAFailedLoadRunsTheStepOnce();
  void progressTextShowsWholeOnTheLastPair();
  void statusTextsShowWhole();
  void pairStepRepaintsOnlyWhatChanged();
  void longNamesShowWhole_data();
  void longNamesShowWhole();
  void nameBoxesTakeNoFocus();
  void titleShowsAsPlainText_data();
  void titleShowsAsPlainText();
  void groupBoxFramesStandAsDesigned();
  void aboutBoxOpensCentredAsADialog();
};

// ---- Code and name fields ----

enum class Entry { Typed, TypedOneByOne, Pasted, Inserted, Set, InputMethod };
Q_DECLARE_METATYPE(Entry)

void ScreenTest::fieldsKeepOneLineOfWhatTheReportHolds_data() {
  QTest::addColumn<Entry>("entry");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<QString>("sign");  // the tooltip at the field; empty: none shows
  using namespace zorq::ui::texts;
  const QString kept = "E-";
  const QString control = FieldControlRefused;
  // A cell copied from a spreadsheet ends with a line end: it goes, the code stays.
  QTest::newRow("pasted cell, CR LF") << Entry::Pasted << QString("042\r\n") << "E-042" << QString();
  QTest::newRow("pasted cell, LF") << Entry::Pasted << QString("042\n") << "E-042" << QString();
  QTest::newRow("pasted, line ends first") << Entry::Pasted << QString("\r\n\r\n042") << "E-042" << QString();
  QTest::newRow("inserted CR") << Entry::Inserted << QString("17\r") << "E-17" << QString();
  QTest::newRow("input method LF") << Entry::InputMethod << QString("17\n") << "E-17" << QString();
  // Of several lines the first goes in, and the field says so.
  QTest::newRow("pasted two lines, CR LF") << Entry::Pasted << QString("17\r\nSecond") << "E-17" << FieldFirstLineOnly;
  QTest::newRow("pasted two lines, LF") << Entry::Pasted << QString("17\nSecond\n") << "E-17" << FieldFirstLineOnly;
  QTest::newRow("set two lines") << Entry::Set << QString("E-17\r\nSecond") << "E-17" << FieldFirstLineOnly;
  // Other control characters and what Windows-1251 lacks refuse the edit whole, naming why.
  QTest::newRow("pasted tab") << Entry::Pasted << QString("17\tSecond") << kept << control;
  QTest::newRow("inserted DEL") << Entry::Inserted << QString("17\x7f") << kept << control;
  QTest::newRow("inserted NUL") << Entry::Inserted << QString(QChar(u'\0')) << kept << control;
  // A key that gives a control character types nothing: no edit, no sign.
  QTest::newRow("typed escape character") << Entry::Typed << QString("\x1b") << kept << QString();
  QTest::newRow("pasted second line with a tab") << Entry::Pasted << QString("17\nA\tB") << "E-17" << FieldFirstLineOnly;
  QTest::newRow("pasted u umlaut") << Entry::Pasted << QStringLiteral("Müller") << kept << FieldNotInCodePage.arg(u"ü");
  QTest::newRow("input method check mark") << Entry::InputMethod << QStringLiteral("✓") << kept
                                           << FieldNotInCodePage.arg(u"✓");
  QTest::newRow("pasted emoji") << Entry::Pasted << QStringLiteral("17 \U0001F600") << kept
                                << FieldNotInCodePage.arg(QStringLiteral("\U0001F600"));
  // Typed key by key, each refused character is left out and named as it is refused: the last
  // one's sign is showing.
  QTest::newRow("typed Müller€✓") << Entry::TypedOneByOne << QStringLiteral("Müller€✓") << QStringLiteral("E-Mller€")
                                  << FieldNotInCodePage.arg(u"✓");
  QTest::newRow("typed ü last") << Entry::TypedOneByOne << QStringLiteral("Mü") << QStringLiteral("E-M")
                                << FieldNotInCodePage.arg(u"ü");
  // Text the report holds goes in as before, by every way, without a sign.
  QTest::newRow("typed euro sign") << Entry::TypedOneByOne << QStringLiteral("€17") << QStringLiteral("E-€17") << QString();
  QTest::newRow("pasted plain") << Entry::Pasted << QStringLiteral("17 Ёлкин") << QStringLiteral("E-17 Ёлкин") << QString();
  QTest::newRow("set plain") << Entry::Set << QStringLiteral("E-18") << QStringLiteral("E-18") << QString();
  QTest::newRow("input method plain") << Entry::InputMethod << QStringLiteral("Ж") << QStringLiteral("E-Ж") << QString();
}

namespace {

void Enter(QLineEdit* field, Entry entry, const QString& text) {
  switch (entry) {
    case Entry::Typed: QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, text, Qt::NoModifier); break;
    case Entry::TypedOneByOne:
      for (const char32_t c : text.toUcs4()) {
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
      }
      break;
    case Entry::Pasted:
      QGuiApplication::clipboard()->setText(text);
      field->paste();
      break;
    case Entry::Inserted: field->insert(text); break;
    case Entry::Set: field->setText(text); break;
    case Entry::InputMethod: {
      QInputMethodEvent event;
      event.setCommitString(text);
      QApplication::sendEvent(field, &event);
      break;
    }
  }
}

// The tooltip's window while it shows.
const QWidget* ShownTooltip() {
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->inherits("QTipLabel") && widget->isVisible()) return widget;
  }
  return nullptr;
}

// No sign left from before: a hidden tooltip goes after a short delay.
bool NoSignShowing() {
  QToolTip::hideText();
  return QTest::qWaitFor([] { return !QToolTip::isVisible(); });
}

}  // namespace

void ScreenTest::fieldsKeepOneLineOfWhatTheReportHolds() {
  QFETCH(Entry, entry);
  QFETCH(QString, text);
  QFETCH(QString, expected);
  QFETCH(QString, sign);
  WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
  WriteRoster(rig.folder.path(), {Title, "A", "B"});
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(*rig.form, *rig.about);
  for (QLineEdit* field : {rig.form->EditExpertCode, rig.form->EditExpertName}) {
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    field->insert("E-");
    QVERIFY(NoSignShowing());
    const QRect geometry = field->geometry();
    Enter(field, entry, text);
    QVERIFY2(field->text() == expected, qPrintable(field->objectName() + ": " + field->text().toUtf8().toHex(' ')));
    QCOMPARE(QToolTip::isVisible(), !sign.isEmpty());
    if (!sign.isEmpty()) {
      QCOMPARE(QToolTip::text(), sign);
      // Shown just below the field, which stays where it was laid out.
      const QWidget* tip = ShownTooltip();
      QVERIFY(tip != nullptr);
      const QRect foot(field->mapToGlobal(QPoint(0, field->height())), QSize(field->width(), 32));
      QVERIFY2(foot.contains(QPoint(std::clamp(tip->x(), foot.left(), foot.right()), tip->y())),
               qPrintable(QString("tooltip at %1,%2, %3 wide; the field's foot at %4,%5")
                              .arg(tip->x()).arg(tip->y()).arg(tip->width()).arg(foot.x()).arg(foot.y())));
      QVERIFY(tip->geometry().right() >= foot.left() && tip->x() <= foot.right());
      QCOMPARE(field->geometry(), geometry);
    }
  }
  rig.form->EditExpertCode->setFocus();
  Press(Qt::Key_Return);
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Comparing));
  QCOMPARE(rig.form->Record().ExpertCode, zorq::ui::ToCp1251(expected));
}

// Before the roster load the second field masks what is typed: its sign does not show the
// character either.
void ScreenTest::maskedFieldsSignWithoutTheCharacter() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(*rig.form, *rig.about);  // no roster: the login and password fields stay
  QLineEdit* field = rig.form->EditExpertName;
  QVERIFY(field->echoMode() != QLineEdit::Normal);
  field->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), field);
  QVERIFY(NoSignShowing());
  Enter(field, Entry::TypedOneByOne, QStringLiteral("aü"));
  QCOMPARE(field->text(), QStringLiteral("a"));
  QVERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), zorq::ui::texts::FieldHiddenNotInCodePage);
}

// ---- Enter after a failed roster load ----

void ScreenTest::enterAfterAFailedLoadRunsTheStepOnce_data() {
  QTest::addColumn<QStringList>("roster");  // empty: no roster file
  QTest::addColumn<ModalErrorBox::CloseBy>("closeBy");
  const QStringList oneName{Title, "Single"};
  QTest::newRow("missing roster, box closed with Enter") << QStringList{} << ModalErrorBox::CloseBy::Enter;
  QTest::newRow("missing roster, box closed with Esc") << QStringList{} << ModalErrorBox::CloseBy::Esc;
  QTest::newRow("missing roster, box closed with a click") << QStringList{} << ModalErrorBox::CloseBy::Click;
  QTest::newRow("one-name roster, box closed with Enter") << oneName << ModalErrorBox::CloseBy::Enter;
  QTest::newRow("one-name roster, box closed with Esc") << oneName << ModalErrorBox::CloseBy::Esc;
  QTest::newRow("one-name roster, box closed with a click") << oneName << ModalErrorBox::CloseBy::Click;
}

void ScreenTest::enterAfterAFailedLoadRunsTheStepOnce() {
  QFETCH(QStringList, roster);
  QFETCH(ModalErrorBox::CloseBy, closeBy);
  // Should a box stay up, close it rather than hang.
  QTimer guard;
  connect(&guard, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  guard.start(5000);

  ModalRig rig;
  rig.errors.Way = closeBy;
  if (!roster.isEmpty()) WriteRoster(rig.folder.path(), roster);
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(*rig.form, *rig.about);
  QCOMPARE(rig.errors.Shown, 1);

  rig.form->EditExpertCode->setFocus();
  for (int press = 1; press <= 3; ++press) {
    Reactivate(*rig.form);
    const int before = rig.errors.Shown;
    Press(Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(rig.errors.Shown - before, 1);
    QCOMPARE(rig.form->Tag(), int(AssessmentState::Idle));
  }

  // A roster put right while the box is up is loaded by the next Enter, not by closing the box.
  rig.errors.WhileUp = [&] { WriteRoster(rig.folder.path(), {Title, "A", "B"}); };
  Reactivate(*rig.form);
  Press(Qt::Key_Return);
  QCoreApplication::processEvents();
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Idle));
  QCOMPARE(rig.form->cbName->count(), 0);
  rig.errors.WhileUp = nullptr;
  Reactivate(*rig.form);
  Press(Qt::Key_Return);
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Identification));
  QCOMPARE(rig.form->cbName->count(), 2);
  QTRY_COMPARE(QApplication::focusWidget(), rig.form->EditExpertCode);
}

// ---- Status bar ----

void ScreenTest::progressTextShowsWholeOnTheLastPair() {
  QStringList names;
  for (int i = 1; i <= 255; ++i) names << QStringLiteral("Сотрудник %1").arg(i);
  WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
  StartAssessment(rig, names);
  auto& form = *rig.form;
  QLabel* progress = StatusPanel(form, 0);
  QVERIFY(progress != nullptr);
  QVERIFY(ShowsWhole(*progress, form.StatusText(0)));
  const int width = progress->width();
  QVERIFY(width >= 150);
  while (form.Record().PairIndex < form.Record().PairCount - 1) {
    form.CheckButtons[0]->click();
    form.bbContinue->click();
  }
  QCOMPARE(form.StatusText(0), QStringLiteral("32385 из 32385 [N=255]"));
  QVERIFY2(ShowsWhole(*progress, form.StatusText(0)),
           qPrintable(QString("%1 px of text in %2 px").arg(QFontMetrics(progress->font()).horizontalAdvance(form.StatusText(0))).arg(progress->contentsRect().width())));
  // The panel was wide enough from the first pair on: it does not grow under the expert's eyes.
  QCOMPARE(progress->width(), width);
}

void ScreenTest::statusTextsShowWhole() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
  StartAssessment(rig, {"A", "B", "C"});
  auto& form = *rig.form;
  QCOMPARE(form.width(), zorq::ui::DesignedWidth);
  QCOMPARE(form.StatusBar->height(), 22);
  QLabel* progress = StatusPanel(form, 0);
  QLabel* hint = StatusPanel(form, 1);
  QVERIFY(progress != nullptr && hint != nullptr);
  QVERIFY2(ShowsWhole(*progress, form.StatusText(0)),
           qPrintable(QString("text %1 px high, panel %2 px").arg(QFontMetrics(progress->font()).height()).arg(progress->contentsRect().height())));
  for (const QString& text : {texts::HintAtStart, texts::HintAfterChoice, texts::HintNoChoice, texts::HintNextPair}) {
    QVERIFY2(ShowsWhole(*hint, text), qPrintable(text));
  }
  // The panels lie inside the bar, side by side.
  QVERIFY(form.StatusBar->rect().contains(progress->geometry()));
  QVERIFY(form.StatusBar->rect().contains(hint->geometry()));
  QVERIFY(progress->geometry().right() < hint->geometry().left());
}

// ---- Name boxes ----

// Counts the paint events each watched widget receives.
class PaintCount final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints[watched];
    return false;
  }
  std::map<QObject*, int> Paints;
};

void ScreenTest::pairStepRepaintsOnlyWhatChanged() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
  StartAssessment(rig, {"A", "B", "C", "D"});
  auto& form = *rig.form;
  QLabel* hint = StatusPanel(form, 1);
  QVERIFY(hint != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  // The hint panel draws the text it holds, whichever it held before.
  const auto hintImage = [&] { return hint->grab().toImage(); };
  const QImage atStart = hintImage();
  form.CheckButtons[0]->click();
  QCoreApplication::processEvents();
  QCOMPARE(form.StatusText(1), texts::HintAfterChoice);
  const QImage afterChoice = hintImage();
  QVERIFY(afterChoice != atStart);

  PaintCount count;
  for (QWidget* watched : {static_cast<QWidget*>(form.NameBoxes[0]), static_cast<QWidget*>(form.NameBoxes[1]),
                           static_cast<QWidget*>(form.CheckButtons[0]), static_cast<QWidget*>(form.CheckButtons[1])}) {
    watched->installEventFilter(&count);
  }
  int stays = 0;
  for (int pair = 0; pair < 3; ++pair) {
    const QString left = form.NameBoxes[0]->text(), right = form.NameBoxes[1]->text();
    const int chosen = pair % 2;
    form.CheckButtons[chosen]->click();
    QCoreApplication::processEvents();
    count.Paints.clear();
    form.bbContinue->click();
    QCoreApplication::processEvents();
    QCOMPARE(form.StatusText(1), texts::HintNextPair);
    // A name box whose person stays is not painted again; one whose person changed is.
    QCOMPARE(count.Paints[form.NameBoxes[0]] > 0, form.NameBoxes[0]->text() != left);
    QCOMPARE(count.Paints[form.NameBoxes[1]] > 0, form.NameBoxes[1]->text() != right);
    stays += int(form.NameBoxes[0]->text() == left) + int(form.NameBoxes[1]->text() == right);
    // The check button that was not marked keeps its glyph and is not painted again.
    QCOMPARE(count.Paints[form.CheckButtons[1 - chosen]], 0);
    QVERIFY(count.Paints[form.CheckButtons[chosen]] > 0);
  }
  QVERIFY(stays > 0);
  const QImage nextPair = hintImage();
  QVERIFY(nextPair != afterChoice);
  form.CheckButtons[1]->click();
  QCoreApplication::processEvents();
  QCOMPARE(hintImage(), afterChoice);
  form.bbContinue->click();
  QCoreApplication::processEvents();
  QCOMPARE(hintImage(), nextPair);
}

void ScreenTest::longNamesShowWhole_data() {
  QTest::addColumn<QString>("left");
  QTest::addColumn<QString>("right");
  QTest::newRow("two long names") << LongName << OtherLongName;
  QTest::newRow("long and short") << LongName << QStringLiteral("Белов Б.Б.");
  QTest::newRow("longer than any size fits") << (LongName + " " + LongName) << QStringLiteral("Белов Б.Б.");
}

void ScreenTest::longNamesShowWhole() {
  QFETCH(QString, left);
  QFETCH(QString, right);
  WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
  StartAssessment(rig, {left, right, QStringLiteral("Андреева А.А.")});
  auto& form = *rig.form;
  const int designed = 16;
  const int smallest = zorq::ui::NameBoxSmallestPoints;
  QVERIFY(smallest >= 9 && smallest < designed);

  const auto check = [&](QLineEdit* box, const QString& name) {
    QCOMPARE(box->text(), name);
    QCOMPARE(box->toolTip(), name);
    const QRect area = LineEditTextArea(*box);
    // The start of the name is what shows: a line edit keeps its cursor in view.
    QCOMPARE(box->cursorPosition(), 0);

    const QFont font = box->font();
    const int width = QFontMetrics(font).horizontalAdvance(name);
    QVERIFY2(font.pointSize() >= smallest && font.pointSize() <= designed, qPrintable(name));
    if (font.pointSize() == designed) {
      QVERIFY2(width <= area.width(), qPrintable(name));
      return;
    }
    // A smaller size only where the designed one does not fit, and the largest that fits.
    QFont designedFont = font;
    designedFont.setPointSize(designed);
    QVERIFY2(QFontMetrics(designedFont).horizontalAdvance(name) > area.width(), qPrintable(name));
    if (width <= area.width()) {
      QFont larger = font;
      larger.setPointSize(font.pointSize() + 1);
      QVERIFY2(QFontMetrics(larger).horizontalAdvance(name) > area.width(), qPrintable(name));
    } else {
      QCOMPARE(font.pointSize(), smallest);
    }
  };
  check(form.NameBoxes[0], left);
  check(form.NameBoxes[1], right);
  QVERIFY(form.NameBoxes[0]->font().pointSize() < designed);
  if (right.size() < 20) QCOMPARE(form.NameBoxes[1]->font().pointSize(), designed);

  // The next pair sizes its names afresh: a short name is back at the designed size.
  form.CheckButtons[0]->click();
  form.bbContinue->click();
  check(form.NameBoxes[0], left);
  check(form.NameBoxes[1], QStringLiteral("Андреева А.А."));
  QCOMPARE(form.NameBoxes[1]->font().pointSize(), designed);
  QVERIFY(form.NameBoxes[1]->font().bold());
  QCOMPARE(form.NameBoxes[1]->font().family(), form.NameBoxes[0]->font().family());
}

void ScreenTest::nameBoxesTakeNoFocus() {
  WindowRig rig({At(2026, 12, 22, 10, 0, 0)});
  StartAssessment(rig, {"A", "B", "C"});
  auto& form = *rig.form;
  QTRY_COMPARE(QApplication::focusWidget(), form.bbContinue);
  for (QLineEdit* box : form.NameBoxes) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    QCOMPARE(QApplication::focusWidget(), form.bbContinue);
    QCOMPARE(box->focusPolicy(), Qt::NoFocus);
  }
  // Nor does the next pair's.
  form.CheckButtons[0]->click();
  form.bbContinue->click();
  QTest::mouseClick(form.NameBoxes[1], Qt::LeftButton);
  QVERIFY(!form.NameBoxes[1]->hasFocus());
}

// ---- Title ----

void ScreenTest::titleShowsAsPlainText_data() {
  QTest::addColumn<QString>("title");
  QTest::newRow("tags") << QStringLiteral("<b>Кто</b> работает <i>эффективнее</i>?");
  QTest::newRow("entities") << QStringLiteral("Отдел &lt;А&gt; &amp; отдел Б");
  QTest::newRow("a whole document") << QStringLiteral("<html><body><h1>Кто?</h1></body></html>");
}

void ScreenTest::titleShowsAsPlainText() {
  QFETCH(QString, title);
  WindowRig rig;
  WriteRoster(rig.folder.path(), {title, "A", "B"});
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(*rig.form, *rig.about);
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Identification));
  QCOMPARE(rig.form->meTitle->toPlainText(), title);
  // One paragraph, centred as designed.
  QCOMPARE(rig.form->meTitle->document()->blockCount(), 1);
  QCOMPARE(rig.form->meTitle->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
}

// ---- Group boxes ----

void ScreenTest::groupBoxFramesStandAsDesigned() {
  WindowRig rig;
  QVERIFY(ShowAndActivate(*rig.form));
  auto& form = *rig.form;
  // gbQuestions has no caption: its frame's top line is its own top, y = 432 on the panel.
  QCOMPARE(form.gbQuestions->geometry().topLeft(), QPoint(8, 432));
  QCOMPARE(GroupBoxPart(*form.gbQuestions, QStyle::SC_GroupBoxFrame).top(), 0);
  const QColor panel = form.ComparisonPanel->palette().color(QPalette::Window);
  QCOMPARE(FirstDrawnRow(*form.gbQuestions, form.gbQuestions->width() / 2, panel, 20), 0);

  // gbInstr's caption sits on the frame's top line, and the memo stands clear below it.
  const QRect label = GroupBoxPart(*form.gbInstr, QStyle::SC_GroupBoxLabel);
  const QRect frame = GroupBoxPart(*form.gbInstr, QStyle::SC_GroupBoxFrame);
  QVERIFY2(label.top() < frame.top() && frame.top() < label.bottom(),
           qPrintable(QString("caption %1..%2, frame at %3").arg(label.top()).arg(label.bottom()).arg(frame.top())));
  const int memoTop = form.mInstruction->geometry().top();
  QCOMPARE(memoTop, 24);
  // Right of the caption and above the memo, the frame's top line is drawn where it stands.
  const int x = form.gbInstr->width() - 40;
  const int row = FirstDrawnRow(*form.gbInstr, x, panel, memoTop);
  QVERIFY2(row == frame.top(), qPrintable(QString("frame drawn at %1, laid out at %2").arg(row).arg(frame.top())));
  QVERIFY2(memoTop > row + 2, qPrintable(QString("frame line at %1, memo at %2").arg(row).arg(memoTop)));
  QVERIFY(!label.isEmpty() && label.left() > 0);
}

// ---- About box ----

void ScreenTest::aboutBoxOpensCentredAsADialog() {
  WindowRig rig;
  QVERIFY(ShowAndActivate(*rig.form));
  auto& about = *rig.about;
  const Qt::WindowFlags flags = about.windowFlags();
  QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
  // Explicit hints: the platform adds no buttons of its own.
  QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));

  // Record every place the box takes from the moment it is shown.
  QList<QRect> frames;
  struct Recorder final : QObject {
    explicit Recorder(QList<QRect>& frames) : frames_(frames) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Move || event->type() == QEvent::Show) {
        frames_ << static_cast<QWidget*>(watched)->frameGeometry();
      }
      return false;
    }
    QList<QRect>& frames_;
  } recorder(frames);
  about.installEventFilter(&recorder);

  const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
  for (int open = 1; open <= 2; ++open) {
    frames.clear();
    rig.form->WMSysCommand(zorq::ui::AboutCommand);
    QVERIFY(about.isVisible());
    QVERIFY(about.windowHandle() != nullptr);
    QCOMPARE(about.windowHandle()->flags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
             Qt::WindowFlags(Qt::WindowCloseButtonHint));
    QTest::qWait(50);
    const QRect frame = about.frameGeometry();
    QVERIFY2((frame.center() - centre).manhattanLength() <= 1,
             qPrintable(QString("open %1: frame centre %2,%3, screen centre %4,%5")
                            .arg(open).arg(frame.center().x()).arg(frame.center().y()).arg(centre.x()).arg(centre.y())));
    // It was there from the start: no place before this one.
    for (const QRect& seen : frames) {
      QVERIFY2(seen.topLeft() == frame.topLeft(),
               qPrintable(QString("open %1: passed through %2,%3").arg(open).arg(seen.x()).arg(seen.y())));
    }
    about.hide();
  }
  about.removeEventFilter(&recorder);
}

ZORQ_WINDOW_TEST_CLASS(ScreenTest)

#include "ScreenTest.moc"
