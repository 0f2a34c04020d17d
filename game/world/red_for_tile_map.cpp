/*
 * Applies the character's colour flag to a tilemap and its collider in FixedUpdate, once OnEnable
 * has looked both up.
 */
#include "game/world/red_for_tile_map.hpp"

#include "engine/physics/tilemap_collider2d.hpp"
#include "engine/render/tilemap.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

void RedForTileMap::OnEnable() {
  if (!sprite) sprite = GetComponent<eng::Tilemap>();
  if (!coll) coll = GetComponent<eng::TilemapCollider2D>();
}

void RedForTileMap::FixedUpdate() { switchColor(); }

void RedForTileMap::switchColor() {
  const bool own = PlayerMovement::IsRed();
  // Separate null checks let a layer without a collider still fade.
  if (coll) coll->SetEnabled(own);
  if (sprite) sprite->color.a = own ? 1.0f : 0.4f;
}

}  // namespace dichroma
