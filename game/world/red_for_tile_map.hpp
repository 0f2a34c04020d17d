#pragma once
// A red tile layer: its tile collider is on and its colour opaque while the character is
// red; collider off and alpha 0.4 while it is blue. Follows the colour flag every physics step.
#include "engine/core/component.hpp"

namespace eng {
class Tilemap;
class TilemapCollider2D;
}  // namespace eng

namespace dichroma {

class RedForTileMap : public eng::Component {
 public:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void switchColor();

  eng::Tilemap* sprite = nullptr;
  eng::TilemapCollider2D* coll = nullptr;
};

}  // namespace dichroma
