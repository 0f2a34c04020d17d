/*
 * Offsets a copy, so the authored points stay unchanged between rebuilds.
 */
#include "engine/physics/edge_collider2d.hpp"

namespace eng {

void EdgeCollider2D::BuildShapes(ShapeSink& sink) {
  std::vector<Vec2> p(points);
  for (auto& v : p) v += offset;
  sink.Chain(p.data(), static_cast<int>(p.size()), loop);
}

}  // namespace eng
