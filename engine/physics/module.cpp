/*
 * Ties the physics components to the type registry by name, field by field, and gives a runtime
 * its PhysicsWorld. RegisterTypes has no guard against a second run, while Install looks before it
 * adds, so Prepare wraps only the former in a static.
 */
#include "engine/physics/module.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/physics/body_type_field.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/edge_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/polygon_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/physics/tilemap_collider2d.hpp"

namespace eng::physics {

namespace {

// Fields every collider kind shares (members of the base, named through the derived type).
template <class T>
TypeBuilder<T> ColliderFields(TypeBuilder<T> t) {
  // The template keyword is required because t's type depends on T. The inherited member's pointer
  // &T::isTrigger has type bool Collider2D::*, not bool T::*.
  t.template Field<bool>("isTrigger", &T::isTrigger)
      .template Field<Vec2>("offset", &T::offset)
      .template Field<float>("friction", &T::friction)
      .template Field<float>("bounciness", &T::bounciness);
  // Handed back so the caller can chain its own fields after the shared ones.
  return t;
}

}  // namespace

void RegisterTypes(TypeRegistry& reg) {
  reg.Component<Rigidbody2D>("Rigidbody2D")
      .Field("bodyType", &Rigidbody2D::bodyType)
      .Field("mass", &Rigidbody2D::mass)
      .Field("gravityScale", &Rigidbody2D::gravityScale)
      .Field("fixedRotation", &Rigidbody2D::fixedRotation)
      .Field("linearDrag", &Rigidbody2D::linearDrag)
      .Field("angularDrag", &Rigidbody2D::angularDrag)
      .Field("interpolate", &Rigidbody2D::interpolate);
  ColliderFields(reg.Component<BoxCollider2D>("BoxCollider2D")).Field("size", &BoxCollider2D::size);
  ColliderFields(reg.Component<CircleCollider2D>("CircleCollider2D")).Field("radius", &CircleCollider2D::radius);
  ColliderFields(reg.Component<PolygonCollider2D>("PolygonCollider2D")).Field("points", &PolygonCollider2D::points);
  ColliderFields(reg.Component<EdgeCollider2D>("EdgeCollider2D"))
      .Field("points", &EdgeCollider2D::points)
      .Field("loop", &EdgeCollider2D::loop);
  ColliderFields(reg.Component<TilemapCollider2D>("TilemapCollider2D"));
}

void Install(Runtime& rt) {
  if (!rt.Get<PhysicsWorld>()) rt.AddSystem<PhysicsWorld>(rt);
}

PhysicsWorld& Prepare(Runtime& rt) {
  // The comma expression registers, then yields true; a local static is initialised once even if
  // threads race here, so a second runtime goes straight on to Install.
  static const bool registered = (RegisterTypes(TypeRegistry::Get()), true);
  (void)registered;
  Install(rt);
  return *rt.Get<PhysicsWorld>();
}

}  // namespace eng::physics
