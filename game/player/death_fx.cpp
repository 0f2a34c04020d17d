/*
 * Watches the character's dead flag and, when it turns true, starts a clock that drives the flash
 * until it ends.
 */
#include "game/player/death_fx.hpp"

#include <algorithm>

#include "engine/core/runtime.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/maps/camera_follow.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

void DeathFX::Awake() {
  player = GetComponent<PlayerMovement>();
  if (hit) hitSprite = hit->GetComponent<eng::SpriteRenderer>();
}

void DeathFX::Update() {
  if (!player) return;
  const bool dead = player->isDead;
  if (dead && !wasDead) {
    age = 0;
    if (hit) {
      hit->SetActive(true);
      // on the character, drawn where it is seen
      hit->transform().SetLocalPosition({0, 0, 0});
    }
    if (auto* cam = runtime().FindObjectOfType<CameraFollow>()) cam->Shake(shakeUnits, shakeSeconds);
  }
  // Stored before the early return below, so a revival is noticed and a second death plays again.
  wasDead = dead;
  if (age < 0) return;
  age += runtime().time().unscaledDeltaTime();
  // With the defaults, 0.2 s gives k = 0.5, scale 1.4 and alpha 0.75. A duration of zero ends the
  // flash at once.
  const float k = hitSeconds > 0 ? std::min(age / hitSeconds, 1.0f) : 1.0f;
  if (hit) hit->transform().SetLocalScale(0.6f + (hitScale - 0.6f) * k);
  if (hitSprite) hitSprite->color.a = 1 - k * k;
  if (k >= 1) {
    age = -1;
    if (hit) hit->SetActive(false);
  }
}

}  // namespace dichroma
