// The program's console filter: Qt's notices of a bare X session without a sound server are
// dropped, everything else is passed on unchanged.

#include <QTest>

#include "QtNotices.h"
#include "WindowTestClass.h"

namespace {

struct Case {
  QtMsgType type;
  const char* message;
  bool passedOn;
};

constexpr Case Cases[] = {
    {QtWarningMsg, "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-expert'", false},
    {QtWarningMsg, "PulseAudioService: pa_context_connect() failed", false},
    {QtWarningMsg, "No audio device detected", false},
    // A runtime folder that is set but unusable, and other sound faults, are real faults.
    {QtWarningMsg, "QStandardPaths: XDG_RUNTIME_DIR points to non-existing path '/run/user/1000', "
                   "please create it with 0700 permissions.", true},
    {QtWarningMsg, "QStandardPaths: wrong permissions on runtime directory /run/user/1000, 0755 instead of 0700", true},
    {QtWarningMsg, "PulseAudioService: pa_context_connect() failed: Access denied", true},
    {QtWarningMsg, "QSoundEffect(qaudio): Error decoding source", true},
    // The same texts at another severity are not Qt's notices.
    {QtCriticalMsg, "No audio device detected", true},
    {QtDebugMsg, "PulseAudioService: pa_context_connect() failed", true},
};

QStringList passedOn;

void Record(QtMsgType, const QMessageLogContext&, const QString& message) { passedOn.append(message); }

}  // namespace

class QtNoticesTest final : public QObject {
  Q_OBJECT

 private slots:
  void onlyTheExpectedNoticesAreDropped();
};

void QtNoticesTest::onlyTheExpectedNoticesAreDropped() {
  // The filter goes in front of the handler that is there, here a recorder.
  const QtMessageHandler testsOwn = qInstallMessageHandler(Record);
  zorq::program::QuietExpectedQtNotices();
  const QMessageLogContext context;
  for (const Case& c : Cases) qt_message_output(c.type, context, QString::fromUtf8(c.message));
  qInstallMessageHandler(testsOwn);

  QStringList expected;
  for (const Case& c : Cases) {
    if (c.passedOn) expected.append(QString::fromUtf8(c.message));
  }
  QCOMPARE(passedOn, expected);
}

ZORQ_WINDOW_TEST_CLASS(QtNoticesTest)

#include "QtNoticesTest.moc"
