/*
 * Passes the sink a copy of the corners shifted by offset, leaving points unchanged.
 */
#include "engine/physics/polygon_collider2d.hpp"

namespace eng {

void PolygonCollider2D::BuildShapes(ShapeSink& sink) {
  std::vector<Vec2> p(points);
  for (auto& v : p) v += offset;
  sink.Polygon(p.data(), static_cast<int>(p.size()));
}

}  // namespace eng
