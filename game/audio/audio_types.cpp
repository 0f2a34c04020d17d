#include "game/audio/audio_types.hpp"

#include "engine/core/registry.hpp"

namespace dichroma {
void RegisterAudioTypes(eng::TypeRegistry& reg) { (void)reg; }
}  // namespace dichroma
