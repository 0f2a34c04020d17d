#include "game/audio/normal_audio_event.hpp"

#include "engine/core/runtime.hpp"

namespace dichroma {

void NormalAudioEvent::Play(eng::AudioSource* source) {
  if (!source) return;
  if (_clips.empty()) {
    eng::rt().log().Warning("NormalAudioEvent " + address + ": no clips");
    return;
  }
  // pitch and volume stay as the source has them
  source->clip = _clips[0];
  source->Play();
}

}  // namespace dichroma
