#pragma once
// Result of PhysicsWorld::Raycast; false when nothing was hit.
#include "engine/core/math.hpp"

namespace eng {

class Collider2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point;
  Vec2 normal;
  float distance = 0;  // world units from the origin; 0 when the ray starts inside a shape
  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace eng
