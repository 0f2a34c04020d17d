#pragma once
// Circle in the object's local space; the larger of the two scale axes scales the radius.
#include "engine/physics/collider2d.hpp"

namespace eng {

class CircleCollider2D final : public Collider2D {
 public:
  float radius = 0.5f;  // local units

 protected:
  void BuildShapes(ShapeSink& sink) override;
};

}  // namespace eng
