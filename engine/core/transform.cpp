#include "engine/core/transform.hpp"

#include "engine/core/object.hpp"

namespace eng {

namespace {
unsigned g_transformClock = 0;  // process-wide change counter

Vec3 Rotate(Vec3 v, float deg) {
  const float r = deg * kDeg2Rad;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

void Transform::Touch() { version_ = ++g_transformClock; }

unsigned Transform::version() const {
  unsigned v = version_;
  for (Transform* p = parent(); p; p = p->parent()) v = std::max(v, p->version_);
  return v;
}

Transform* Transform::parent() const {
  Object* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = Rotate(Vec3::Scale(local, localScale_), localRotation_) + localPosition_;
  if (Transform* par = parent()) return par->TransformPoint(p);
  return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 p = world;
  if (Transform* par = parent()) p = par->InverseTransformPoint(world);
  p = Rotate(p - localPosition_, -localRotation_);
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Vec3 Transform::position() const {
  if (Transform* par = parent()) return par->TransformPoint(localPosition_);
  return localPosition_;
}

void Transform::SetPosition(Vec3 world) {
  if (Transform* par = parent())
    localPosition_ = par->InverseTransformPoint(world);
  else
    localPosition_ = world;
  Touch();
}

Vec3 Transform::drawnPosition() const {
  Vec3 p = position();
  for (const Transform* t = this; t; t = t->parent()) p = p + t->drawOffset();
  return p;
}

float Transform::rotation() const {
  float r = localRotation_;
  for (Transform* p = parent(); p; p = p->parent()) r += p->localRotation_;
  return r;
}

void Transform::SetRotation(float worldDeg) {
  float parentRot = 0;
  for (Transform* p = parent(); p; p = p->parent()) parentRot += p->localRotation_;
  localRotation_ = worldDeg - parentRot;
  Touch();
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s = Vec3::Scale(s, p->localScale_);
  return s;
}

Vec3 Transform::up() const { return Rotate({0, 1, 0}, rotation()); }
Vec3 Transform::right() const { return Rotate({1, 0, 0}, rotation()); }

void Transform::Translate(Vec3 delta, bool self) {
  if (self) delta = Rotate(delta, rotation());
  SetPosition(position() + delta);
}

}  // namespace eng
