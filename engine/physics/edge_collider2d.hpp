#pragma once
// A line strip (ground outlines, one-way-free walls); loop closes it back to the first point.
#include <vector>

#include "engine/physics/collider2d.hpp"

namespace eng {

class EdgeCollider2D : public Collider2D {
 public:
  std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};
  bool loop = false;

 protected:
  void BuildShapes(ShapeSink& sink) override;
};

}  // namespace eng
