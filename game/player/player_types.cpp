#include "game/player/player_types.hpp"

#include "engine/core/registry.hpp"

namespace dichroma {
void RegisterPlayerTypes(eng::TypeRegistry& reg) { (void)reg; }
}  // namespace dichroma
