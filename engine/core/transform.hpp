#pragma once
// Position (3D, z is depth), rotation about the depth axis in degrees, and scale, local to
// the parent object; world values are composed through the parent chain.
//
// The world position, rotation, scale and version are cached and recomputed only after the
// transform or an ancestor changed: a change marks the subtree below it dirty (a dirty
// transform's descendants are always dirty too, so marking stops at the first dirty one).
// The cached values come from the same arithmetic, in the same order, as composing them
// afresh, bit for bit: recorded solutions replay through Box2D, where a last-bit
// difference of a body's start grows into a missed jump.
#include "engine/core/math.hpp"

namespace eng {

class Object;
class Transform;

// Told when a transform's world values go stale: it, an ancestor or where it hangs changed.
// Called only on the change from fresh to stale, so a listener that wants to hear the next
// change too reads the transform (version(), position() ...) after each call. Must not add
// or remove listeners from the call. (The physics world uses it to sync only the colliders
// that moved.)
class TransformListener {
 public:
  virtual void OnTransformChanged(Transform& t) = 0;

 protected:
  ~TransformListener() = default;

 private:
  friend class Transform;
  TransformListener* nextListener_ = nullptr;
};

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
  }
  float localRotation() const { return localRotation_; }  // degrees, counter-clockwise
  void SetLocalRotation(float deg) {
    SetRotationField(deg);
    Touch();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
  }
  void SetLocalScale(float uniform) { SetLocalScale({uniform, uniform, uniform}); }

  Vec3 position() const;  // world
  void SetPosition(Vec3 world);
  float rotation() const;  // world, degrees
  void SetRotation(float worldDeg);
  Vec3 lossyScale() const;
  Vec3 up() const;     // world up direction (unit)
  Vec3 right() const;  // world right direction (unit)
  // cos and sin of the world rotation (x, y), cached with it.
  Vec2 rotationCosSin() const {
    Refresh();
    return {worldCos_, worldSin_};
  }

  // Move along world axes, or along the object's own axes when self is true.
  void Translate(Vec3 delta, bool self = false);

  Vec3 TransformPoint(Vec3 local) const;         // local -> world
  Vec3 InverseTransformPoint(Vec3 world) const;  // world -> local

  // Where the object is drawn: its position plus the draw offsets of itself and its
  // ancestors (a body drawn between its last two physics steps carries its children along).
  Vec3 drawnPosition() const;
  // World-space shift from the position to where this object is drawn. It holds only while
  // the local position stays as it was when set: moving the object from code drops it.
  void SetDrawOffset(Vec3 offset) {
    drawOffset_ = offset;
    drawOffsetAt_ = localPosition_;
  }
  Vec3 drawOffset() const { return SameVec(drawOffsetAt_, localPosition_) ? drawOffset_ : Vec3{}; }

  Object& object() const { return owner_; }
  Transform* parent() const;
  // Changes after every change to this transform or an ancestor's, reparenting included
  // (cheap change test for colliders and renderers that cache world data).
  unsigned version() const {
    Refresh();
    return worldVersion_;
  }
  // A listener stays until removed; remove it before it or this transform goes away.
  void AddListener(TransformListener* l) {
    l->nextListener_ = listeners_;
    listeners_ = l;
  }
  void RemoveListener(TransformListener* l);

 private:
  friend class Object;
  // A change of this transform (or of where it hangs): its world values and those of its
  // subtree are recomputed when next read.
  void Touch();
  void SetRotationField(float deg);
  void Refresh() const {
    if (dirty_) Recompute();
  }
  void Recompute() const;
  // local -> parent space, and back
  Vec3 ToParent(Vec3 local) const;
  Vec3 FromParent(Vec3 p) const;
  static bool SameVec(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  Object& owner_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  float localCos_ = 1, localSin_ = 0;  // of localRotation_, set with it
  // world values as of worldVersion_; stale while dirty_ (next to the local ones: a body's
  // write-back every step reads and writes all of them, and little else)
  mutable bool dirty_ = true;
  mutable Vec3 worldPosition_{};
  mutable float worldRotation_ = 0;
  mutable Vec3 worldScale_{1, 1, 1};
  mutable float worldCos_ = 1, worldSin_ = 0;
  mutable unsigned worldVersion_ = 0;
  TransformListener* listeners_ = nullptr;
  Vec3 drawOffset_{};
  Vec3 drawOffsetAt_{};
};

}  // namespace eng
