#pragma once
// Starts the sounds of the Linux workstation. Loading Qt Multimedia and reaching the sound
// server take longer than making the whole window, so nothing is played until a window has been
// on screen for a moment, time for its first painting and for the window manager's resizing: the
// start sound, asked for while the window is being made, begins a tenth of a second after the
// window appears. Later sounds start as soon as the event loop runs. Should no window appear,
// the sounds start after a second all the same.
// The player comes from the sound module (SoundModule.h), loaded for the first sound.

#include <QObject>
#include <QUrl>

#include <memory>
#include <vector>

#include "SoundModule.h"

namespace zorq::platform {

class SoundQueue final : public QObject {
 public:
  // Queues `source` ("qrc:/...") and returns at once.
  void Play(const QUrl& source);

  bool eventFilter(QObject* watched, QEvent* event) override;

  static constexpr int AfterShownMs = 100;
  static constexpr int LongestWaitMs = 1000;

 private:
  void WindowShown();
  void StartPending();
  SoundPlayer* Player();

  std::vector<QUrl> pending_;
  bool watching_ = false;
  bool windowShown_ = false;
  bool playerLoaded_ = false;
  std::unique_ptr<SoundPlayer> player_;
};

}  // namespace zorq::platform
