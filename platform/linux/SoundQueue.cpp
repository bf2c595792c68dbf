#include "SoundQueue.h"

#include <QCoreApplication>
#include <QFile>
#include <QEvent>
#include <QLibrary>
#include <QTimer>

#include "ProgramFolders.h"

namespace zorq::platform {

void SoundQueue::Play(const QUrl& source) {
  pending_.push_back(source);
  if (windowShown_) {
    QTimer::singleShot(0, this, [this] { StartPending(); });
  } else if (!watching_) {
    watching_ = true;
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(LongestWaitMs, this, [this] { WindowShown(); });
  }
}

bool SoundQueue::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched->isWindowType()) WindowShown();
  return false;
}

void SoundQueue::WindowShown() {
  if (windowShown_) return;
  windowShown_ = true;
  QCoreApplication::instance()->removeEventFilter(this);
  QTimer::singleShot(AfterShownMs, this, [this] { StartPending(); });
}

void SoundQueue::StartPending() {
  SoundPlayer* player = Player();
  for (const QUrl& source : pending_) {
    if (player != nullptr) player->Play(source);
  }
  pending_.clear();
}

// The player from the sound module, loaded on first use from beside the executable, else from
// the package's lib folder (SoundModulePath), so that a copied or installed program finds its
// own, and no other. Null, and the program silent, when the module cannot be loaded.
SoundPlayer* SoundQueue::Player() {
  if (!playerLoaded_) {
    playerLoaded_ = true;
    const auto path =
        SoundModulePath(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(), SoundModuleFile);
    if (!path) return nullptr;
    QLibrary module(QFile::decodeName(path->c_str()));
    const auto make = reinterpret_cast<SoundPlayer* (*)()>(module.resolve(SoundPlayerEntry));
    if (make != nullptr) player_.reset(make());
  }
  return player_.get();
}

}  // namespace zorq::platform
