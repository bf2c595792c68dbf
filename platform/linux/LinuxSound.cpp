// The sound module: Qt Multimedia plays the embedded waves. Without a sound device the effects
// stay silent and nothing is reported.

#include <QSoundEffect>

#include <map>
#include <memory>

#include "SoundModule.h"

namespace zorq::platform {
namespace {

class EffectPlayer final : public SoundPlayer {
 public:
  void Play(const QUrl& source) override {
    auto& effect = effects_[source];
    if (!effect) {
      effect = std::make_unique<QSoundEffect>();
      effect->setSource(source);
    }
    effect->play();
  }

 private:
  // One effect per sound, kept so that a sound plays to its end.
  std::map<QUrl, std::unique_ptr<QSoundEffect>> effects_;
};

}  // namespace
}  // namespace zorq::platform

extern "C" Q_DECL_EXPORT zorq::platform::SoundPlayer* ZorqMakeSoundPlayer() {
  return new zorq::platform::EffectPlayer();
}
