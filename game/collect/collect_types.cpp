#include "game/collect/collect_types.hpp"

#include "engine/core/registry.hpp"

namespace dichroma {
void RegisterCollectTypes(eng::TypeRegistry& reg) { (void)reg; }
}  // namespace dichroma
