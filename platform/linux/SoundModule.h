#pragma once
// The sound player of the Linux workstation. It lives in a module of its own (zorq_sound),
// loaded the first time a sound is played, so that Qt Multimedia and the sound server's
// libraries are not loaded before the window is on screen.

#include <QUrl>

namespace zorq::platform {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts playing the wave at `source` ("qrc:/..."), from the start, and returns at once.
  virtual void Play(const QUrl& source) = 0;
};

}  // namespace zorq::platform

// The module's one entry point; the caller owns the player. Resolved by this name.
extern "C" zorq::platform::SoundPlayer* ZorqMakeSoundPlayer();
inline constexpr const char* SoundPlayerEntry = "ZorqMakeSoundPlayer";
// The module's file name, beside the executable that loads it.
inline constexpr const char* SoundModuleFile = "libzorq_sound.so";
