/*
 * Plays a randomly drawn clip at a random pitch and volume through the given source. A null source
 * is ignored, and an empty clip list logs a warning.
 */
#include "game/audio/random_audio_event.hpp"

#include "engine/core/runtime.hpp"

namespace dichroma {

void RandomAudioEvent::Play(eng::AudioSource* source) {
  if (!source) return;
  if (_clips.empty()) {
    eng::rt().log().Warning("RandomAudioEvent " + address + ": no clips");
    return;
  }
  auto& rnd = eng::rt().random();
  // upper bound excluded: [0, count - 1), index 0 with a single clip
  const int index = rnd.Range(0, static_cast<int>(_clips.size()) - 1);
  source->clip = _clips[static_cast<size_t>(index)];
  // These values stay on the source, so a NormalAudioEvent played through it later would inherit
  // them.
  source->pitch = rnd.Range(_pitch.minValue, _pitch.maxValue);
  source->volume = rnd.Range(_volume.minValue, _volume.maxValue);
  source->Play();
}

}  // namespace dichroma
