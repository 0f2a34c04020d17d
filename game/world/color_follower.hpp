#pragma once
// A block, spike or tile layer of one colour: solid and opaque while the character has
// that colour, a ghost (collider off, alpha kGhostAlpha) while it has the other. Follows
// the colour flag every physics step, so the world changes in the step the switch is taken.
// The opacity is set on the object's tile map when it has one, else on its sprite: the
// sprite's colour, or with `tint` its material tint "_Color". Only the alpha changes.
//
// Content names it by colour: "Red", "Blue", "REDchangeColor" (red, tint), and the Tiled
// importer gives tile layers with a colour "RedForTileMap" or "BlueForTileMap".
#include "engine/core/component.hpp"

namespace eng {
class Collider2D;
class SpriteRenderer;
class Tilemap;
}  // namespace eng

namespace dichroma {

class ColorFollower : public eng::Component {
 public:
  void OnEnable() override;
  void FixedUpdate() override;

  bool red = true;    // the colour it is solid in
  bool tint = false;  // the opacity lives in the sprite's material tint

 private:
  void switchColor();

  eng::SpriteRenderer* sprite = nullptr;
  eng::Tilemap* tiles = nullptr;
  eng::Collider2D* coll = nullptr;
};

}  // namespace dichroma
