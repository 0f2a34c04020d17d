/*
 * Ties a component to a Box2D body through PhysicsWorld: Awake registers it, and while body_ is
 * null, velocities live in the pending fields and position comes from the transform. Enabling and
 * disabling only mark the world dirty.
 */
#include "engine/physics/rigidbody2d.hpp"

#include <box2d/box2d.h>

#include "engine/core/runtime.hpp"
#include "engine/physics/physics_world.hpp"

namespace eng {

Rigidbody2D::~Rigidbody2D() {
  if (world_ && registered_) world_->Unregister(this);
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return pendingVelocity_;
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  pendingVelocity_ = v;
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

// Box2D works in radians: 180 degrees per second is about 3.14 there.
float Rigidbody2D::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * kRad2Deg : pendingAngular_; }

void Rigidbody2D::SetAngularVelocity(float degPerSec) {
  pendingAngular_ = degPerSec;
  if (body_) body_->SetAngularVelocity(degPerSec * kDeg2Rad);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
  if (t == bodyType) return;
  bodyType = t;
  if (!world_) return;
  // Box2D forbids changing a body's type during a step, so a locked world is only marked dirty.
  if (body_ && !world_->locked()) {
    // Indexed by RigidbodyType2D, so the order must match: Static = 2 picks b2_staticBody.
    static constexpr b2BodyType kTypes[] = {b2_dynamicBody, b2_kinematicBody, b2_staticBody};
    body_->SetType(kTypes[static_cast<int>(t)]);
    pushed_.type = kTypes[static_cast<int>(t)];
    // SetType recomputes the mass from fixture densities, so the authored mass must be applied
    // afterwards.
    world_->ApplyMass(*this);
  } else {
    world_->MarkDirty();
  }
}

void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
  // Unlike velocities, a force given before the body exists is dropped.
  if (!body_) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
  else body_->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}

Vec2 Rigidbody2D::position() const {
  if (!body_) return transform().position().xy();
  b2Vec2 p = body_->GetPosition();
  return {p.x, p.y};
}

Vec3 Rigidbody2D::drawnPosition() const { return transform().drawnPosition(); }

void Rigidbody2D::Awake() {
  if (!world_) world_ = runtime().Get<PhysicsWorld>();
  if (world_) world_->Register(this);
}

void Rigidbody2D::OnEnable() {
  if (world_) world_->MarkDirty();
}

void Rigidbody2D::OnDisable() {
  if (world_) world_->MarkDirty();
}

void Rigidbody2D::OnDestroyMarked() {
  if (world_ && registered_) world_->BodyMarked();
}

void Rigidbody2D::OnDestroy() {
  if (world_ && registered_) world_->Unregister(this);
}

}  // namespace eng
