#pragma once
// A red sprite block: solid and opaque while the character is red, a ghost (no collider,
// alpha 0.4) while it is blue. Follows the colour flag every physics step.
#include "engine/core/component.hpp"

namespace eng {
class Collider2D;
class SpriteRenderer;
}  // namespace eng

namespace dichroma {

class Red : public eng::Component {
 public:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void switchColor();

  eng::SpriteRenderer* sprite = nullptr;
  eng::Collider2D* coll = nullptr;
};

}  // namespace dichroma
