// The roster as the operator meets it at the gate: a file saved as UTF-8 shows its names as
// written, and a file refused for one of its lines says which line and what to do.

#include <QComboBox>
#include <QPushButton>
#include <QFile>
#include <QTest>
#include <QTextEdit>

#include "About.h"
#include "WindowRig.h"
#include "WindowTestClass.h"

using zorq::AssessmentState;
using zorq::test::WindowRig;

namespace {

// Writes `bytes` as they stand as the roster file of `rig`.
void WriteRosterBytes(WindowRig& rig, const QByteArray& bytes) {
  // Opening a file for writing does not create its folder, so `Input` has to exist first.
  QDir(rig.folder.path()).mkpath("Input");
  QFile file(rig.Path("Input/Persons.txt"));
  // Opened without the text flag, so the CR LF pairs in the rows reach the disk unaltered. A short
  // write counts as a failure too, since a cut-off roster would make the tests judge the wrong
  // bytes.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    qFatal("cannot write the test roster");
  }
}

// Shows the window and confirms the About box, which loads the roster.
bool LoadThroughTheGate(WindowRig& rig) {
  rig.form->show();
  rig.form->activateWindow();
  if (!QTest::qWaitForWindowActive(rig.form.get())) return false;
  rig.form->WMSysCommand(zorq::ui::AboutCommand);
  QTest::mouseClick(rig.about->OKButton, Qt::LeftButton);
  // True means only that the box closed. A refused roster gives true as well, so callers look at
  // the error messages and the form's state for the outcome of the load.
  return !rig.about->isVisible();
}

}  // namespace

class RosterWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void utf8RosterShowsItsNames_data();
  void utf8RosterShowsItsNames();
  void refusedLineIsNamed_data();
  void refusedLineIsNamed();
};

void RosterWindowTest::utf8RosterShowsItsNames_data() {
  QTest::addColumn<QByteArray>("mark");
  QTest::newRow("without a byte-order mark") << QByteArray();
  QTest::newRow("with a byte-order mark") << QByteArray("\xEF\xBB\xBF");
}

void RosterWindowTest::utf8RosterShowsItsNames() {
  QFETCH(QByteArray, mark);
  WindowRig rig;
  WriteRosterBytes(rig, mark + QString::fromUtf8("Кто «лучше»?\r\nЁжиков Ё.Ё.\r\nО’Нил №2\r\n").toUtf8());
  QVERIFY(LoadThroughTheGate(rig));
  // Checked before the state, so that a refusal fails with its own message.
  QVERIFY2(rig.errors.Messages.isEmpty(), qPrintable(rig.errors.Messages.join(u'\n')));
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Identification));
  QCOMPARE(rig.form->meTitle->toPlainText(), QString::fromUtf8("Кто «лучше»?"));
  QCOMPARE(rig.form->cbName->count(), 2);
  QCOMPARE(rig.form->cbName->itemText(0), QString::fromUtf8("Ёжиков Ё.Ё."));
  QCOMPARE(rig.form->cbName->itemText(1), QString::fromUtf8("О’Нил №2"));
}

void RosterWindowTest::refusedLineIsNamed_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("advice");
  QTest::newRow("doubled line end at the end")
      << QByteArray("Title\r\nA\r\nB\r\n\r\n") << QString::fromUtf8("строка 4 пуста")
      << QString::fromUtf8("Удалите пустую строку 4");
  QTest::newRow("blanks only") << QByteArray("Title\r\n \t\r\nA\r\nB\r\n")
                               << QString::fromUtf8("строка 2 пуста")
                               << QString::fromUtf8("Удалите пустую строку 2");
  QTest::newRow("UTF-8 beyond Windows-1251")
      << QString::fromUtf8("Кто?\r\nИванов\r\nЛи 李\r\n").toUtf8()
      << QString::fromUtf8("в строке 3 есть знаки, которых нет в кодировке Windows-1251")
      << QString::fromUtf8("Замените в строке 3");
}

void RosterWindowTest::refusedLineIsNamed() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  QFETCH(QString, advice);
  WindowRig rig;
  WriteRosterBytes(rig, bytes);
  QVERIFY(LoadThroughTheGate(rig));
  // A failed comparison leaves the test here, so the index below is never used on an empty list.
  QCOMPARE(rig.errors.Messages.size(), 1);
  const QStringList lines = rig.errors.Messages[0].split(u'\n');
  QCOMPARE(lines.size(), 2);
  QVERIFY2(lines[0].contains(QDir::toNativeSeparators(rig.Path("Input/Persons.txt"))), qPrintable(lines[0]));
  QVERIFY2(lines[0].contains(message), qPrintable(lines[0]));
  // Only the opening words are compared; the advice may go on after them.
  QVERIFY2(lines[1].startsWith(advice), qPrintable(lines[1]));
  // Refusal is all or nothing: in the first row A and B precede the bad line, yet neither name nor
  // the title is taken over.
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Idle));
  QVERIFY(!rig.form->Record().RosterLoaded);
  QCOMPARE(rig.form->cbName->count(), 0);
  QVERIFY(rig.form->meTitle->toPlainText().isEmpty());
}

ZORQ_WINDOW_TEST_CLASS(RosterWindowTest)

#include "RosterWindowTest.moc"
