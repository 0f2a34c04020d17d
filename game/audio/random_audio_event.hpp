#pragma once
// A random clip with a random pitch and volume, drawn from the shared generator in the
// order clip, pitch, volume. The clip index is drawn from [0, count - 1), so with two or
// more clips the last one is never chosen (authored content relies on this).
#include "game/audio/audio_event.hpp"
#include "game/audio/min_max_range_attribute.hpp"
#include "game/audio/ranged_float.hpp"

namespace dichroma {

class RandomAudioEvent : public AudioEvent {
 public:
  void Play(eng::AudioSource* source) override;

  // Authoring bounds of both ranges.
  static constexpr MinMaxRangeAttribute kRange{0, 2};

  // Authored; pitch factor and linear volume ranges, both bounds included.
  RangedFloat _pitch{1, 1};
  RangedFloat _volume{1, 1};
};

}  // namespace dichroma
