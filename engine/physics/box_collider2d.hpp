#pragma once
// Axis-aligned box in the object's local space (rotated and scaled with it).
#include "engine/physics/collider2d.hpp"

namespace eng {

class BoxCollider2D final : public Collider2D {
 public:
  Vec2 size{1, 1};  // local units

 protected:
  void BuildShapes(ShapeSink& sink) override;
};

}  // namespace eng
