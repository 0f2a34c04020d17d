#include "game/flow/flow_types.hpp"

#include "engine/core/registry.hpp"

namespace dichroma {
void RegisterFlowTypes(eng::TypeRegistry& reg) { (void)reg; }
}  // namespace dichroma
