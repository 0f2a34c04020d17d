/*
 * Shifts its object by speed times elapsed time at each physics step.
 */
#include "game/maps/background_move.hpp"

#include "engine/core/runtime.hpp"

namespace dichroma {

void BackgroundMove::FixedUpdate() { transform().Translate({-runtime().time().deltaTime() * MoveSpeed, 0, 0}, true); }

}  // namespace dichroma
