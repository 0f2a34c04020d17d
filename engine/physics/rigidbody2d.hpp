#pragma once
// A Box2D body for its object: dynamic bodies write their position and rotation back to
// the transform after every physics step; moving the transform from code teleports the
// body. Colliders on the object (and its children without a body of their own) attach.
// With interpolate on, the object (and its children) is drawn between its positions of
// the last two steps by how far game time has run into the next one, so motion looks
// even at any frame rate; the transform, the body and every query keep the step's result.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

class b2Body;

namespace eng {

class PhysicsWorld;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D final : public Component {
 public:
  // ---- authored ----
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float mass = 1;          // kilograms, spread over the attached non-trigger shapes
  float gravityScale = 1;  // multiplies the world gravity; read every step
  bool fixedRotation = true;
  float linearDrag = 0;
  float angularDrag = 0.05f;
  bool interpolate = false;  // draw between the last two step positions

  ~Rigidbody2D() override;

  // World units per second. Takes effect at once (kept until the body exists).
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degPerSec);
  // Static <-> dynamic (or kinematic) at run time, e.g. to freeze a character.
  void SetBodyType(RigidbodyType2D t);
  RigidbodyType2D GetBodyType() const { return bodyType; }
  void SetGravityScale(float g) { gravityScale = g; }
  void AddForce(Vec2 f, ForceMode2D mode = ForceMode2D::Force);
  Vec2 position() const;  // body position (the object's, after the last step)
  // Where the object is drawn this frame (its position when not interpolating).
  Vec3 drawnPosition() const;
  b2Body* body() const { return body_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  Vec2 pendingVelocity_{0, 0};
  float pendingAngular_ = 0;
  unsigned seenVersion_ = ~0u;  // transform version after our last write or push
  // Positions before and after the last step, and the transform version they belong to.
  Vec3 stepFrom_{}, stepTo_{};
  unsigned stepVersion_ = ~0u;
  // What the b2Body was last given: each step compares the authored fields with these
  // instead of reading the b2Body (which only the world changes).
  struct Pushed {
    int type = -1;  // b2BodyType
    float gravityScale = 0, linearDrag = 0, angularDrag = 0;
    bool fixedRotation = false, active = false;
  } pushed_;
  bool registered_ = false;
  // marked for destruction: disabled at the next sync
  void OnDestroyMarked() override;
};

}  // namespace eng
