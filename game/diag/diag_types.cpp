#include "game/diag/diag_types.hpp"

#include "engine/core/registry.hpp"

namespace dichroma {
void RegisterDiagTypes(eng::TypeRegistry& reg) { (void)reg; }
}  // namespace dichroma
