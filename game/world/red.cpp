/*
 * Polls the character's colour flag rather than waiting for a switch event, so a newly enabled
 * block corrects itself on its next FixedUpdate; OnEnable only caches the components.
 */
#include "game/world/red.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

void Red::OnEnable() {
  if (!sprite) sprite = GetComponent<eng::SpriteRenderer>();
  if (!coll) coll = GetComponent<eng::Collider2D>();
}

void Red::FixedUpdate() { switchColor(); }

void Red::switchColor() {
  const bool own = PlayerMovement::IsRed();
  if (coll) coll->SetEnabled(own);
  if (sprite) sprite->color.a = own ? 1.0f : 0.4f;
}

}  // namespace dichroma
