#include "engine/core/transform.hpp"

#include "engine/core/object.hpp"

namespace eng {

namespace {
unsigned g_transformClock = 0;  // process-wide counter of world recomputations

// cos and sin of an angle in degrees; an angle of 0 (the usual case) costs no trigonometry
// and gives what cos and sin give for it (sin keeps the sign of a negative zero).
void CosSin(float deg, float& c, float& s) {
  const float r = deg * kDeg2Rad;
  if (r == 0) {
    c = 1;
    s = r;
    return;
  }
  c = std::cos(r);
  s = std::sin(r);
}

Vec3 Rotate(Vec3 v, float c, float s) { return {v.x * c - v.y * s, v.x * s + v.y * c, v.z}; }

Vec3 Rotate(Vec3 v, float deg) {
  float c, s;
  CosSin(deg, c, s);
  return Rotate(v, c, s);
}
}  // namespace

void Transform::Touch() {
  if (dirty_) return;  // the subtree below is dirty already
  dirty_ = true;
  for (TransformListener* l = listeners_; l; l = l->nextListener_) l->OnTransformChanged(*this);
  for (Object* ch : owner_.children()) ch->transform().Touch();
}

void Transform::RemoveListener(TransformListener* l) {
  for (TransformListener** p = &listeners_; *p; p = &(*p)->nextListener_)
    if (*p == l) {
      *p = l->nextListener_;
      l->nextListener_ = nullptr;
      return;
    }
}

void Transform::SetRotationField(float deg) {
  localRotation_ = deg;
  CosSin(deg, localCos_, localSin_);
}

Transform* Transform::parent() const {
  Object* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

inline Vec3 Transform::ToParent(Vec3 local) const {
  return Rotate(Vec3::Scale(local, localScale_), localCos_, localSin_) + localPosition_;
}

inline Vec3 Transform::FromParent(Vec3 p) const {
  p = localRotation_ == 0 ? Rotate(p - localPosition_, localCos_, -localSin_)
                          : Rotate(p - localPosition_, -localRotation_);
  if (localScale_.x == 1 && localScale_.y == 1 && localScale_.z == 1) return p;  // a / 1 is a
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

void Transform::Recompute() const {
  const Transform* par = parent();
  // the parent first: a clean transform never hangs under a dirty one
  if (par) par->Refresh();
  // one walk up the parents for all three (each in the order TransformPoint and the sums
  // of rotations and scales take: nearest parent first)
  Vec3 p = localPosition_;
  float r = localRotation_;
  Vec3 sc = localScale_;
  for (const Transform* q = par; q; q = q->parent()) {
    p = q->ToParent(p);
    r += q->localRotation_;
    sc = Vec3::Scale(sc, q->localScale_);
  }
  worldPosition_ = p;
  worldRotation_ = r;
  worldScale_ = sc;
  CosSin(r, worldCos_, worldSin_);
  worldVersion_ = ++g_transformClock;
  dirty_ = false;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = ToParent(local);
  for (const Transform* par = parent(); par; par = par->parent()) p = par->ToParent(p);
  return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // root first, down to this one; a deeper chain than a scene has takes the recursion
  constexpr int kMaxChain = 16;
  const Transform* chain[kMaxChain];
  int n = 0;
  for (const Transform* t = this; t; t = t->parent()) {
    if (n == kMaxChain) {
      const Transform* par = parent();
      return FromParent(par->InverseTransformPoint(world));
    }
    chain[n++] = t;
  }
  Vec3 p = world;
  while (n > 0) p = chain[--n]->FromParent(p);
  return p;
}

Vec3 Transform::position() const {
  Refresh();
  return worldPosition_;
}

void Transform::SetPosition(Vec3 world) {
  if (Transform* par = parent()) localPosition_ = par->InverseTransformPoint(world);
  else localPosition_ = world;
  Touch();
}

Vec3 Transform::drawnPosition() const {
  Vec3 p = position();
  for (const Transform* t = this; t; t = t->parent()) p = p + t->drawOffset();
  return p;
}

float Transform::rotation() const {
  Refresh();
  return worldRotation_;
}

void Transform::SetRotation(float worldDeg) {
  float parentRot = 0;
  for (Transform* p = parent(); p; p = p->parent()) parentRot += p->localRotation_;
  SetRotationField(worldDeg - parentRot);
  Touch();
}

Vec3 Transform::lossyScale() const {
  Refresh();
  return worldScale_;
}

Vec3 Transform::up() const {
  Refresh();
  return Rotate({0, 1, 0}, worldCos_, worldSin_);
}

Vec3 Transform::right() const {
  Refresh();
  return Rotate({1, 0, 0}, worldCos_, worldSin_);
}

void Transform::Translate(Vec3 delta, bool self) {
  if (self) delta = Rotate(delta, rotationCosSin().x, rotationCosSin().y);
  SetPosition(position() + delta);
}

}  // namespace eng
