#pragma once
// A red sprite block whose opacity lives in its material tint "_Color": solid and opaque
// while the character is red, a ghost (no collider, tint alpha 0.4) while it is blue.
#include "engine/core/component.hpp"

namespace eng {
class Collider2D;
class SpriteRenderer;
}  // namespace eng

namespace dichroma {

class REDchangeColor : public eng::Component {
 public:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void setColor();

  eng::SpriteRenderer* sprite = nullptr;
  eng::Collider2D* coll = nullptr;
};

}  // namespace dichroma
