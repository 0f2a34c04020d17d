#pragma once
// A blue tile layer: its tile collider is on and its colour opaque while the character is
// blue; collider off and alpha 0.4 while it is red. Follows the colour flag every physics step.
#include "engine/core/component.hpp"

namespace eng {
class Tilemap;
class TilemapCollider2D;
}  // namespace eng

namespace dichroma {

class BlueForTileMap : public eng::Component {
 public:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void switchColor();

  eng::Tilemap* sprite = nullptr;
  eng::TilemapCollider2D* coll = nullptr;
};

}  // namespace dichroma
