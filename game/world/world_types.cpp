#include "game/world/world_types.hpp"

#include "engine/core/registry.hpp"

namespace dichroma {
void RegisterWorldTypes(eng::TypeRegistry& reg) { (void)reg; }
}  // namespace dichroma
