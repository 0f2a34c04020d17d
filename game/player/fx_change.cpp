/*
 * Each update checks the first touch against the toggle region and the game state, then shows one
 * of two effects and disarms until that touch ends.
 */
#include "game/player/fx_change.hpp"

#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "game/flow/game_manager.hpp"
#include "game/player/player_movement.hpp"
#include "game/world/spike.hpp"

namespace dichroma {

void FXChange::OnEnable() {
  // Only the first enable sets the starting colour; later ones keep the alternation.
  if (enabledOnce) return;
  enabledOnce = true;
  isInner = true;
}

void FXChange::Update() {
  auto& in = runtime().input();
  if (in.touchCount() == 0) return;
  const eng::Touch& t = in.GetTouch(0);
  const eng::Vec2 screen = in.screenSize();

  if (Spike::InToggleRegion(t.position.x, t.position.y, static_cast<int>(screen.x), static_cast<int>(screen.y)) &&
      isChange) {
    // Without a character the effect still plays, at its own position.
    PlayerMovement* pm = charaIn ? charaIn->GetComponent<PlayerMovement>() : nullptr;
    const bool dead = pm && pm->isDead;
    GameManager* gm = GameManager::Instance();
    if (!dead && !gm->isGoalShow && !gm->isPauseShow) {
      const eng::Handle<eng::Object>& fx = isInner ? turnBlueFX : turnRedFX;
      if (fx) {
        fx->SetActive(true);
        if (charaIn) fx->transform().SetPosition(charaIn->transform().position());
      }
      // Disarming happens only when the checks pass, so a finger held through a pause can still
      // trigger the effect afterwards.
      isChange = false;
      isInner = !isInner;
    }
  }
  // lifting the finger re-arms, whatever else held the effect back
  if (t.phase == eng::TouchPhase::Ended) isChange = true;
}

}  // namespace dichroma
