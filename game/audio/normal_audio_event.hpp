#pragma once
// Always the first clip, at the source's current pitch and volume.
#include "game/audio/audio_event.hpp"

namespace dichroma {

class NormalAudioEvent : public AudioEvent {
 public:
  void Play(eng::AudioSource* source) override;
};

}  // namespace dichroma
