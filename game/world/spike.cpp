/*
 * Polls the first touch and flips the spike at most once until a touch ends. OnEnable caches the
 * components and applies the starting state that Update then toggles.
 */
#include "game/world/spike.hpp"

#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/flow/game_manager.hpp"
#include "game/world/ghost_alpha.hpp"

namespace dichroma {

// On a 1920 by 1080 screen, x must be below 960 and y below 648.
bool Spike::InToggleRegion(float x, float y, int screenWidth, int screenHeight) {
  return x < static_cast<float>(screenWidth / 2) && y < 0.6f * static_cast<float>(screenHeight);
}

void Spike::OnEnable() {
  // Later enables stop here, because SetAlphaAndCollision inverts the flag and would flip the
  // spike again.
  if (enabledOnce) return;
  enabledOnce = true;
  sprite = GetComponent<eng::SpriteRenderer>();
  coll = GetComponent<eng::Collider2D>();
  SetAlphaAndCollision(alphaEqualsOne);
}

void Spike::SetAlphaAndCollision(bool& flag) {
  flag = !flag;
  if (sprite) {
    eng::Color tint = sprite->GetMaterialColor();
    tint.a = flag ? 1.0f : kGhostAlpha;
    sprite->SetMaterialColor(tint);
  }
  if (coll) coll->SetEnabled(flag);
}

void Spike::Update() {
  auto& in = runtime().input();
  if (in.touchCount() == 0) return;
  const eng::Touch& t = in.GetTouch(0);
  const eng::Vec2 screen = in.screenSize();
  if (!isNormal && isChange &&
      InToggleRegion(t.position.x, t.position.y, static_cast<int>(screen.x), static_cast<int>(screen.y))) {
    GameManager* gm = GameManager::Instance();
    if (!gm->isGoalShow && !gm->isPauseShow) {
      SetAlphaAndCollision(alphaEqualsOne);
      // Disarmed only after a real flip, so a touch still held when isPauseShow clears can toggle
      // the spike.
      isChange = false;
    }
  }
  // a cancelled touch does not re-arm: only a lifted finger does
  if (t.phase == eng::TouchPhase::Ended) isChange = true;
}

}  // namespace dichroma
