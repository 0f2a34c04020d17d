/*
 * Passes the circle on unscaled; the sink scales the radius.
 */
#include "engine/physics/circle_collider2d.hpp"

namespace eng {

void CircleCollider2D::BuildShapes(ShapeSink& sink) { sink.Circle(offset, radius); }

}  // namespace eng
