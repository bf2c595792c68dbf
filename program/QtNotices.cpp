#include "QtNotices.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace zorq::program {
namespace {

// Qt's own texts; the first is followed by the folder it falls back to.
constexpr QStringView NoRuntimeFolderPrefix = u"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ";
constexpr QStringView NoSoundServer = u"PulseAudioService: pa_context_connect() failed";
constexpr QStringView NoSoundDevice = u"No audio device detected";

// True when `message` of `type` is one of the notices above.
bool IsExpectedQtNotice(QtMsgType type, const QString& message) {
  if (type != QtWarningMsg) return false;
  return message.startsWith(NoRuntimeFolderPrefix) || message == NoSoundServer ||
         message == NoSoundDevice;
}

QtMessageHandler previousHandler = nullptr;

void DropExpectedNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (IsExpectedQtNotice(type, message)) return;
  previousHandler(type, context, message);
}

}  // namespace

void QuietExpectedQtNotices() {
  if (previousHandler != nullptr) return;  // installed already
  // Qt hands back its default handler when none was installed.
  previousHandler = qInstallMessageHandler(DropExpectedNotices);
}

}  // namespace zorq::program
