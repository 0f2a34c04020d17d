/*
 * Loads the stored coyote-time choice into its switch and passes each later change to both the
 * preference store and the movement code.
 */
#include "game/ui/assist_setting.hpp"

#include "engine/core/runtime.hpp"
#include "engine/ui/toggle.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

void AssistSetting::Awake() {
  auto* t = coyoteTime.Get();
  if (!t) {
    runtime().log().Warning("AssistSetting: no coyote-time switch");
    return;
  }
  auto& prefs = runtime().prefs();
  t->SetIsOnWithoutNotify(prefs.GetInt(PlayerMovement::kCoyoteTimeKey) != 0);
  // Captures nothing, so the handler does not depend on this component.
  t->onValueChanged.Add([](bool on) {
    eng::rt().prefs().SetInt(PlayerMovement::kCoyoteTimeKey, on ? 1 : 0);
    PlayerMovement::coyoteAssist = on;
  });
}

}  // namespace dichroma
