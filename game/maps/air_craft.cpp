/*
 * Fixes an aircraft's size and drawing depth on its first enabling, then moves it each physics
 * step until its time runs out.
 */
#include "game/maps/air_craft.hpp"

#include "engine/core/runtime.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace dichroma {

void AirCraft::OnEnable() {
  if (enabledOnce_) return;
  enabledOnce_ = true;
  Sprite = GetComponent<eng::SpriteRenderer>();
  // six chances in ten behind the scenery, four in front
  const int k = runtime().random().Range(0, 10);
  // k is 0 to 9: 0-5 give -5, 6-9 give 5.
  if (Sprite) Sprite->sortingOrder = k < 6 ? -5 : 5;
  transform().SetLocalScale(scale);
}

void AirCraft::FixedUpdate() {
  const float dt = runtime().time().deltaTime();
  transform().Translate({-moveSpeed * dt, 0, 0});
  aliveTime -= dt;
  if (aliveTime < 0) runtime().Destroy(&object());
}

}  // namespace dichroma
