/*
 * Deactivates the effect object without destroying it, so it can reappear.
 */
#include "game/player/color_change_fx.hpp"

namespace dichroma {

void ColorChangeFX::Finish() { object().SetActive(false); }

}  // namespace dichroma
