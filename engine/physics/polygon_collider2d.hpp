#pragma once
// A simple polygon (convex or not) given by its corners in the object's local space.
#include <vector>

#include "engine/physics/collider2d.hpp"

namespace eng {

class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

 protected:
  void BuildShapes(ShapeSink& sink) override;
};

}  // namespace eng
