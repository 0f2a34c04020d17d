#pragma once
// The spawn points that map modules carry; registered when the module is laid out.
#include "game/collect/spawn_point.hpp"

namespace dichroma {

class CollectionPoint : public SpawnPoint {};

}  // namespace dichroma
