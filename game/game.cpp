#include "game/game.hpp"

#include "engine/core/runtime.hpp"

namespace dichroma {

void SetupGame(eng::Runtime& rt) { (void)rt; }

}  // namespace dichroma
