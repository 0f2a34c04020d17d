/*
 * Compares the character's colour with the object's own in every physics step and sets collider
 * and alpha together from the result.
 */
#include "game/world/color_follower.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/tilemap.hpp"
#include "game/player/player_movement.hpp"
#include "game/world/ghost_alpha.hpp"

namespace dichroma {

void ColorFollower::OnEnable() {
  if (!tiles) tiles = GetComponent<eng::Tilemap>();
  if (!sprite && !tiles) sprite = GetComponent<eng::SpriteRenderer>();
  // a tile layer's TilemapCollider2D is a Collider2D too
  if (!coll) coll = GetComponent<eng::Collider2D>();
}

void ColorFollower::FixedUpdate() { switchColor(); }

void ColorFollower::switchColor() {
  // With red true and a blue character, own is false: the collider goes off and alpha becomes 0.4.
  const bool own = PlayerMovement::IsRed() == red;
  const float alpha = own ? 1.0f : kGhostAlpha;
  if (coll) coll->SetEnabled(own);
  if (tiles) tiles->color.a = alpha;
  if (!sprite) return;
  if (tint) {
    // The tint is read, changed and written back whole, which keeps its red, green and blue.
    eng::Color c = sprite->GetMaterialColor();
    c.a = alpha;
    sprite->SetMaterialColor(c);
  } else {
    sprite->color.a = alpha;
  }
}

}  // namespace dichroma
