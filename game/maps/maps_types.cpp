#include "game/maps/maps_types.hpp"

#include "engine/core/registry.hpp"

namespace dichroma {
void RegisterMapsTypes(eng::TypeRegistry& reg) { (void)reg; }
}  // namespace dichroma
