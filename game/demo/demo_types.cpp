#include "game/demo/demo_types.hpp"

#include "engine/core/registry.hpp"

namespace dichroma {
void RegisterDemoTypes(eng::TypeRegistry& reg) { (void)reg; }
}  // namespace dichroma
