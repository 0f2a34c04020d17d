#pragma once
// The 2D physics of a runtime: owns the Box2D world, keeps it in line with the rigid
// bodies and colliders of the scene, steps it at the fixed physics step, writes dynamic
// bodies back to their transforms and delivers trigger entries. Bodies and shapes are
// created, changed and destroyed only outside Box2D's step and callbacks.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/system.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/contact_recorder.hpp"
#include "engine/physics/physics_debug_draw.hpp"
#include "engine/physics/raycast_hit2d.hpp"

namespace eng {

class Rigidbody2D;
class Runtime;
class Tilemap;
class TilemapCollider2D;
class Transform;

class PhysicsWorld : public System {
 public:
  static constexpr int kLayers = 32;
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

  explicit PhysicsWorld(Runtime& rt);
  ~PhysicsWorld() override;

  // ---- settings (the project file) ----
  void SetGravity(Vec2 g);
  Vec2 gravity() const;
  // Symmetric; layers 0..31, all pairs collide by default.
  void SetLayerCollision(int a, int b, bool collide);
  bool GetLayerCollision(int a, int b) const;
  void SetLayerName(int layer, std::string name);
  // -1 when no layer has that name.
  int NameToLayer(const std::string& name) const;
  // Whether queries report trigger colliders (true by default).
  bool queriesHitTriggers = true;
  // Solver iterations per step.
  int velocityIterations = 8, positionIterations = 3;

  // ---- queries (skip disabled colliders; layerMask bit n = object layer n) ----
  // A collider within the circle, or nullptr.
  Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t layerMask = kAllLayers);
  // Closest hit along the ray; direction need not be unit length.
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = 1e6f, uint32_t layerMask = kAllLayers);
  // A collider containing the point, or nullptr.
  Collider2D* OverlapPoint(Vec2 p, uint32_t layerMask = kAllLayers);

  // ---- debug overlay (F3) ----
  bool debugDrawEnabled() const { return debugDraw_; }
  void SetDebugDraw(bool on) { debugDraw_ = on; }
  // One-frame shapes; recorded only while the overlay is on.
  void DebugCircle(Vec2 center, float radius, Color color);
  void DebugLine(Vec2 a, Vec2 b, Color color);
  PhysicsDebugDraw& debugDraw() { return draw_; }

  b2World& world() { return world_; }
  Runtime& runtime() { return rt_; }
  // Applies pending changes (new, enabled, disabled, moved colliders and bodies) now.
  void Sync();
  int bodyCount() const { return world_.GetBodyCount(); }

  // ---- System ----
  void AfterInput() override;
  void PhysicsStep(float dt) override;
  // Draw offsets of the interpolated bodies for this frame.
  void AfterPhysicsSteps() override;
  void Draw(DrawContext& ctx) override;
  int drawOrder() const override { return 150; }
  void EndFrame() override;

  // ---- used by colliders and bodies ----
  void Register(Collider2D* c);
  void Unregister(Collider2D* c);
  void Register(Rigidbody2D* rb);
  void Unregister(Rigidbody2D* rb);
  void MarkDirty() { dirty_ = true; }
  // a body was marked for destruction: every body's enabled state is looked at next sync
  void BodyMarked() { bodyMarked_ = true; }
  // c was enabled, disabled or reshaped: synced (its body looked up again) at the next
  // step, or before the next query
  void Changed(Collider2D& c);
  // c is synced at the next step
  void Queue(Collider2D& c) {
    if (c.queued_) return;
    c.queued_ = true;
    queued_.push_back(&c);
  }

  bool locked() const { return world_.IsLocked(); }
  void ApplyMass(Rigidbody2D& rb);

 private:
  // all: look at its enabled state too (it changes only with the world marked dirty or a
  // body marked for destruction)
  void SyncBody(Rigidbody2D& rb, bool all);
  void CreateBody(Rigidbody2D& rb);
  void SyncCollider(Collider2D& c);
  void DestroyFixtures(Collider2D& c);
  void BuildFixtures(Collider2D& c, b2Body& body);
  void WriteBack();
  void DeliverTriggers();
  bool Accept(const Collider2D* c, uint32_t mask) const;

  Runtime& rt_;
  std::array<uint32_t, kLayers> masks_{};
  std::array<std::string, kLayers> layerNames_;
  ContactRecorder recorder_;
  b2World world_;
  // A tile collider as its last sync left it, for the poll of every step: the object and
  // layer its shapes came from and the layer's stamp then. The poll reads these and the
  // layer, never the collider, while they match (the usual answer of SourceChanged).
  struct TileWatch {
    TilemapCollider2D* c;
    const Object* object;
    const Tilemap* layer;  // nullptr: its own cells
    unsigned components;   // the object's componentsVersion
    unsigned version;
    int w, h;
    Vec2 cell;
    bool on;   // enabled when last synced: polled
    bool ask;  // a tile source, or not settled: SourceChanged is asked every step
  };
  void Watch(TilemapCollider2D& c);
  void PollTiles();
  void SyncAll();
  void Reattach(Collider2D& c);
  void SyncQueued();

  std::vector<Collider2D*> colliders_;  // in sync order; a collider's slot_ is its index
  // What a quiet step syncs, instead of looking at every collider: the colliders whose
  // transform changed (told by it, or by their body's sync), that are not steady yet, that
  // were marked for destruction, or whose tile source changed (both looked for every step).
  std::vector<Collider2D*> queued_;
  std::vector<TileWatch> watches_;  // the tile colliders; a collider's watch_ is its index
  unsigned seenChanges_ = ~0u;      // Component::changes() at the last poll
  std::vector<Rigidbody2D*> bodies_;
  std::vector<ContactRecorder::Entry> delivering_;
  PhysicsDebugDraw draw_;
  bool dirty_ = true;  // bodies came, went or changed: sync all colliders
  bool bodyMarked_ = false;
  bool querySync_ = false;  // colliders changed: sync before a query
  bool debugDraw_ = false;
};

}  // namespace eng
