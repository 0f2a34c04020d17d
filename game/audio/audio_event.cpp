/*
 * Gives the base event a Play that leaves its source untouched.
 */
#include "game/audio/audio_event.hpp"

namespace dichroma {

void AudioEvent::Play(eng::AudioSource* source) { (void)source; }

}  // namespace dichroma
