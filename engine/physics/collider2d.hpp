#pragma once
// Base of every 2D collider. A collider sits on the Rigidbody2D of its object (or of the
// nearest ancestor with one); without a rigid body it is static and follows its object's
// transform. Disabled (component or object) it is invisible to contacts, triggers and
// queries. Shapes take the object's scale; offset is in the object's local units.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/transform.hpp"

class b2Body;
class b2Fixture;
class b2Shape;

namespace eng {

class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Component, private TransformListener {
 public:
  // ---- authored ----
  bool isTrigger = false;
  Vec2 offset{0, 0};
  float friction = 0.4f;  // Box2D mixes two frictions as sqrt(a * b)
  float bounciness = 0;

  ~Collider2D() override;

  // The rigid body the shapes are attached to, or nullptr for a static collider.
  Rigidbody2D* attachedRigidbody() const { return attachedRb_; }
  // Shape values (size, radius, points ...) changed at run time: rebuild at the next step.
  void Refresh() {
    needsRebuild_ = true;
    MarkWorldDirty();
  }
  // Box2D fixtures currently in the world (empty while disabled).
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Receives this collider's shapes in the local space of its object; turns them into
  // fixtures on the body, placed through the object's world transform.
  class ShapeSink {
   public:
    ShapeSink(Collider2D& c, b2Body& body);
    void Box(Vec2 center, Vec2 size);
    void Circle(Vec2 center, float radius);
    // Convex with up to 8 points becomes one polygon; otherwise it is cut into triangles.
    void Polygon(const Vec2* pts, int n);
    // Open chain, or a closed loop (counter-clockwise points collide from outside).
    void Chain(const Vec2* pts, int n, bool loop);
    int count() const { return count_; }

   private:
    void Convex(const Vec2* localPts, int n);
    void Add(const b2Shape& s);
    Vec2 ToBody(Vec2 local) const;
    Collider2D& c_;
    b2Body& body_;
    int count_ = 0;
  };

 protected:
  // Describe the shapes in local units; the sink does not add offset, so add it here.
  virtual void BuildShapes(ShapeSink& sink) = 0;
  // Tile colliders watch their source (polled every step while enabled); others never
  // change without Refresh.
  virtual bool SourceChanged() { return false; }
  void MarkWorldDirty();

 private:
  friend class PhysicsWorld;
  // its transform or an ancestor's moved: synced at the next step
  void OnTransformChanged(Transform& t) override;  // in physics_world.cpp
  // marked for destruction: out of the world from the next step's sync
  void OnDestroyMarked() override;  // in physics_world.cpp
  // Whether the transform tells of its changes. Not on a body's own object: the body writes
  // its position back every step, which changes nothing its colliders hold (their shapes
  // sit in the body's space), and the body's sync sees code moves and scale changes.
  void Listen(bool on);
  PhysicsWorld* world_ = nullptr;
  Rigidbody2D* attachedRb_ = nullptr;
  b2Body* ownBody_ = nullptr;  // static body of a collider without a rigid body
  b2Body* builtOn_ = nullptr;  // the body the current fixtures live on
  std::vector<b2Fixture*> fixtures_;
  Vec3 builtScale_{1, 1, 1};
  unsigned seenVersion_ = ~0u;  // transform version last pushed to the own body
  bool needsRebuild_ = true;
  bool registered_ = false;
  // Synced and unchanged since: the step passes it by while its transform version, its
  // enabled state (steadyWant_) and its tile source stay as they were.
  bool steady_ = false;
  bool steadyWant_ = false;
  bool queued_ = false;  // in the world's list of colliders to sync at the next step
  bool listening_ = false;
  bool reattach_ = false;  // look up its body again at the next sync
  unsigned slot_ = 0;      // index in the world's collider list (the order they are synced in)
  int watch_ = -1;         // a tile collider's index in the world's tile watches
};

}  // namespace eng
