#include "game/ui/ui_types.hpp"

#include "engine/core/registry.hpp"

namespace dichroma {
void RegisterUiTypes(eng::TypeRegistry& reg) { (void)reg; }
}  // namespace dichroma
