// A result that cannot be stored: the letters stay on screen and the error box names the file and the reason.
// The main window and the About box driven as the operator and the expert drive them, on the
// offscreen platform.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <filesystem>
#include <optional>

#include "OrdinaryUser.h"
#include "PathText.h"
#include "Texts.h"
#include "ThreeNames.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "WindowTestClass.h"
#include "WindowTexts.h"

using zorq::AssessmentState;
using namespace zorq::test;
namespace texts = zorq::ui::texts;

class StoringTest : public QObject {
  Q_OBJECT

 private slots:
  void failedStoringKeepsTheLettersOnScreen_data();
  void failedStoringKeepsTheLettersOnScreen();
};

void StoringTest::failedStoringKeepsTheLettersOnScreen_data() {
  QTest::addColumn<bool>("outputIsAFile");
  QTest::newRow("Output is a file") << true;
  QTest::newRow("Output folder is read-only") << false;
}

void StoringTest::failedStoringKeepsTheLettersOnScreen() {
  QFETCH(bool, outputIsAFile);
  WindowRig rig({At(2026, 12, 22, 10, 0, 0), At(2026, 12, 22, 10, 1, 0)});
  const QString output = rig.Path("Output");
  if (outputIsAFile) {
    QFile file(output);
    QVERIFY(file.open(QIODevice::WriteOnly));
  } else {
    QVERIFY(QDir().mkpath(output));
    QVERIFY(QFile::setPermissions(output, QFile::ReadOwner | QFile::ExeOwner));
    // As root the assessment runs as nobody from the roster to the storing, so the program folder
    // around Output must let that user in and lay the roster there.
    QVERIFY(QFile::setPermissions(rig.folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
  }
  {
    std::optional<AsOrdinaryUser> user;
    if (!outputIsAFile) {
      user.emplace();
      // With the effective ids, which QFileInfo does not ask for.
      QVERIFY(::faccessat(AT_FDCWD, QFile::encodeName(output).constData(), W_OK, AT_EACCESS) != 0);
    }
    StartThreeNameAssessment(rig);
    for (int pair = 0; pair < 3; ++pair) {
      QTest::mouseClick(rig.form->CheckButtons[0], Qt::LeftButton);
      QTest::mouseClick(rig.form->bbContinue, Qt::LeftButton);
    }
  }
  auto& form = *rig.form;
  QCOMPARE(form.Tag(), int(AssessmentState::Finished));
  QVERIFY(form.StoredResult().empty());

  const std::string letters = LettersOf(ThreeNameReport("10:01:00", "0:01:00", "111"));
  QCOMPARE(form.mInstruction->toPlainText(), QString::fromLatin1(letters));
  QVERIFY(form.Record().Report.empty());
  QVERIFY(form.Record().Choices.empty());
  QVERIFY(form.mInstruction->textInteractionFlags() & Qt::TextSelectableByMouse);
  QVERIFY(form.mInstruction->textInteractionFlags() & Qt::TextSelectableByKeyboard);

  // The journal could not be made in that folder either, which the start told once.
  QCOMPARE(rig.errors.Messages.size(), 2);
  QVERIFY2(rig.errors.Messages[0].startsWith(zorq::ui::FromCp1251(zorq::texts::JournalCannotCreate) +
                                             QDir::toNativeSeparators(output + "/.ZORQ-20261222-100000.journal: ")),
           qPrintable(rig.errors.Messages[0]));
  const QString message = rig.errors.Messages[1];
  // The box names the file that was to be written, exactly, and then the reason.
  const QString file = QDir::toNativeSeparators(output + "/ZORQ-20261222-100100.txt");
  QVERIFY2(message.startsWith(texts::StoreFailed + file + u'\n' + texts::StoreFailedReason), qPrintable(message));
  QVERIFY2(message.contains(texts::StoreFailedReason), qPrintable(message));
  QVERIFY2(message.contains(texts::StoreFailedAdvice), qPrintable(message));
  if (!outputIsAFile) {
    QFile::setPermissions(output, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(QDir(output).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }
}

ZORQ_WINDOW_TEST_CLASS(StoringTest)

#include "StoringTest.moc"
