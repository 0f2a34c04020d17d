#pragma once
// Marks a place where a collectable may appear (the item becomes its child).
#include "engine/core/component.hpp"

namespace dichroma {

class SpawnPoint : public eng::Component {};

}  // namespace dichroma
