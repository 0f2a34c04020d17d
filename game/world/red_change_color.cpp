/*
 * Polls the character's colour flag in FixedUpdate and rewrites collider and material tint, using
 * the components OnEnable caches.
 */
#include "game/world/red_change_color.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

void REDchangeColor::OnEnable() {
  if (!sprite) sprite = GetComponent<eng::SpriteRenderer>();
  if (!coll) coll = GetComponent<eng::Collider2D>();
}

void REDchangeColor::FixedUpdate() { setColor(); }

void REDchangeColor::setColor() {
  const bool own = PlayerMovement::IsRed();
  if (coll) coll->SetEnabled(own);
  if (sprite) {
    // Read, change, write back: only alpha is replaced, so the tint's red, green and blue survive.
    eng::Color tint = sprite->GetMaterialColor();
    tint.a = own ? 1.0f : 0.4f;
    sprite->SetMaterialColor(tint);
  }
}

}  // namespace dichroma
