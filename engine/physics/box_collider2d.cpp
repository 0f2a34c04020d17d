/*
 * Passes the box to the sink with offset as its centre.
 */
#include "engine/physics/box_collider2d.hpp"

namespace eng {

void BoxCollider2D::BuildShapes(ShapeSink& sink) { sink.Box(offset, size); }

}  // namespace eng
