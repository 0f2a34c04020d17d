#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/physics/tilemap_collider2d.hpp"
#include "engine/render/tilemap.hpp"

namespace eng {

namespace {

b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

bool SameScale(Vec3 a, Vec3 b) { return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f; }

template <class T>
void SwapRemove(std::vector<T*>& v, T* p) {
  auto it = std::find(v.begin(), v.end(), p);
  if (it == v.end()) return;
  *it = v.back();
  v.pop_back();
}

}  // namespace

PhysicsWorld::PhysicsWorld(Runtime& rt) : rt_(rt), recorder_(masks_.data()), world_(b2Vec2(0.0f, -9.81f)) {
  masks_.fill(kAllLayers);
  layerNames_[0] = "Default";
  world_.SetContactListener(&recorder_);
  world_.SetContactFilter(&recorder_);
  // A resting body must fall at once when the block under it turns to a ghost.
  world_.SetAllowSleeping(false);
  delivering_.reserve(64);
  queued_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
  // The b2World frees every body and fixture; components that outlive it must not touch it.
  for (auto* c : colliders_) {
    c->Listen(false);
    c->world_ = nullptr;
    c->registered_ = false;
    c->fixtures_.clear();
    c->ownBody_ = c->builtOn_ = nullptr;
    c->attachedRb_ = nullptr;
  }
  for (auto* rb : bodies_) {
    rb->world_ = nullptr;
    rb->registered_ = false;
    rb->body_ = nullptr;
  }
}

// ---------------- settings ----------------

void PhysicsWorld::SetGravity(Vec2 g) { world_.SetGravity(b2Vec2(g.x, g.y)); }

Vec2 PhysicsWorld::gravity() const {
  b2Vec2 g = world_.GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) {
    rt_.log().Error("physics: layer pair (" + std::to_string(a) + ", " + std::to_string(b) + ") out of range 0..31");
    return;
  }
  auto set = [&](int x, int y) {
    if (collide) masks_[static_cast<size_t>(x)] |= (1u << y);
    else masks_[static_cast<size_t>(x)] &= ~(1u << y);
  };
  set(a, b);
  set(b, a);
  // Re-filter existing pairs of every fixture so the change holds for touching bodies too.
  for (b2Body* body = world_.GetBodyList(); body; body = body->GetNext())
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return false;
  return (masks_[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayers) return;
  layerNames_[static_cast<size_t>(layer)] = std::move(name);
}

int PhysicsWorld::NameToLayer(const std::string& name) const {
  for (int i = 0; i < kLayers; ++i)
    if (!name.empty() && layerNames_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

// ---------------- registration ----------------

void Collider2D::OnTransformChanged(Transform&) {
  if (world_ && registered_) world_->Queue(*this);
}

void Collider2D::OnDestroyMarked() {
  if (world_ && registered_) world_->Queue(*this);
}

void Collider2D::Listen(bool on) {
  if (on == listening_) return;
  listening_ = on;
  if (on) transform().AddListener(this);
  else transform().RemoveListener(this);
}

void PhysicsWorld::Register(Collider2D* c) {
  if (c->registered_) return;
  c->registered_ = true;
  c->world_ = this;
  c->needsRebuild_ = true;
  c->steady_ = false;
  c->slot_ = static_cast<unsigned>(colliders_.size());
  colliders_.push_back(c);
  if (auto* tiles = dynamic_cast<TilemapCollider2D*>(c)) {
    c->watch_ = static_cast<int>(watches_.size());
    watches_.push_back({tiles, &c->object(), nullptr, 0, 0, 0, 0, {}, false, true});
  }
  c->Listen(true);
  dirty_ = true;
}

void PhysicsWorld::Unregister(Collider2D* c) {
  if (!c->registered_) return;
  DestroyFixtures(*c);
  if (c->ownBody_) world_.DestroyBody(c->ownBody_);
  c->ownBody_ = nullptr;
  c->attachedRb_ = nullptr;
  c->registered_ = false;
  c->Listen(false);
  // the last collider takes its slot
  colliders_[c->slot_] = colliders_.back();
  colliders_[c->slot_]->slot_ = c->slot_;
  colliders_.pop_back();
  // by index: from ~Collider2D the object is no longer a TilemapCollider2D
  if (c->watch_ >= 0) {
    watches_[static_cast<size_t>(c->watch_)] = watches_.back();
    watches_[static_cast<size_t>(c->watch_)].c->watch_ = c->watch_;
    watches_.pop_back();
    c->watch_ = -1;
  }
  if (c->queued_) {
    queued_.erase(std::find(queued_.begin(), queued_.end(), c));
    c->queued_ = false;
  }
  dirty_ = true;
}

void PhysicsWorld::Register(Rigidbody2D* rb) {
  if (rb->registered_) return;
  rb->registered_ = true;
  rb->world_ = this;
  bodies_.push_back(rb);
  dirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody2D* rb) {
  if (!rb->registered_) return;
  for (auto* c : colliders_)
    if (c->attachedRb_ == rb) {
      DestroyFixtures(*c);
      c->attachedRb_ = nullptr;
      c->needsRebuild_ = true;
      c->Listen(true);
      Queue(*c);
    }
  if (rb->body_) world_.DestroyBody(rb->body_);
  rb->body_ = nullptr;
  rb->registered_ = false;
  SwapRemove(bodies_, rb);
  dirty_ = true;
}

// ---------------- sync ----------------

void PhysicsWorld::ApplyMass(Rigidbody2D& rb) {
  b2Body* b = rb.body_;
  if (!b || b->GetType() != b2_dynamicBody) return;
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  if (rb.mass > 0 && md.mass > 0) {
    float k = rb.mass / md.mass;
    md.mass = rb.mass;
    md.I *= k;
    b->SetMassData(&md);
  }
}

void PhysicsWorld::SyncBody(Rigidbody2D& rb, bool all) {
  if (!rb.body_) {
    CreateBody(rb);
    return;
  }
  b2Body* b = rb.body_;
  Rigidbody2D::Pushed& was = rb.pushed_;
  b2BodyType type = ToB2(rb.bodyType);
  if (was.type != type) {
    b->SetType(type);
    was.type = type;
    ApplyMass(rb);
  }
  Transform& t = rb.transform();
  unsigned v = t.version();
  if (v != rb.seenVersion_) {
    // Moved by code since our last write: teleport.
    Vec3 p = t.position();
    b->SetTransform(b2Vec2(p.x, p.y), t.rotation() * kDeg2Rad);
    rb.seenVersion_ = v;
    // its colliders on the same object do not listen to the transform (see Collider2D::Listen)
    for (auto* c : colliders_)
      if (c->attachedRb_ == &rb && !c->listening_) Queue(*c);
  }
  // compared as the b2Body holds them (a NaN is given again every step, as before)
  if (was.gravityScale != rb.gravityScale) b->SetGravityScale(was.gravityScale = rb.gravityScale);
  if (was.fixedRotation != rb.fixedRotation) b->SetFixedRotation(was.fixedRotation = rb.fixedRotation);
  if (was.linearDrag != rb.linearDrag) b->SetLinearDamping(was.linearDrag = rb.linearDrag);
  if (was.angularDrag != rb.angularDrag) b->SetAngularDamping(was.angularDrag = rb.angularDrag);
  if (!all) return;
  bool active = rb.isActiveAndEnabled() && !rb.destroyed();
  if (was.active != active) b->SetEnabled(was.active = active);
}

void PhysicsWorld::CreateBody(Rigidbody2D& rb) {
  Transform& t = rb.transform();
  {
    b2BodyDef def;
    def.type = ToB2(rb.bodyType);
    Vec3 p = t.position();
    def.position.Set(p.x, p.y);
    def.angle = t.rotation() * kDeg2Rad;
    def.linearVelocity.Set(rb.pendingVelocity_.x, rb.pendingVelocity_.y);
    def.angularVelocity = rb.pendingAngular_ * kDeg2Rad;
    def.fixedRotation = rb.fixedRotation;
    def.gravityScale = rb.gravityScale;
    def.linearDamping = rb.linearDrag;
    def.angularDamping = rb.angularDrag;
    def.enabled = rb.isActiveAndEnabled();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_.CreateBody(&def);
    rb.pushed_ = {def.type, def.gravityScale, def.linearDamping, def.angularDamping, def.fixedRotation, def.enabled};
    // made for a body already marked for destruction: disabled at the next sync
    if (rb.destroyed()) bodyMarked_ = true;
    rb.seenVersion_ = t.version();
    ApplyMass(rb);
  }
}

void PhysicsWorld::DestroyFixtures(Collider2D& c) {
  if (c.builtOn_)
    for (b2Fixture* f : c.fixtures_) c.builtOn_->DestroyFixture(f);
  c.fixtures_.clear();
  c.builtOn_ = nullptr;
}

void PhysicsWorld::BuildFixtures(Collider2D& c, b2Body& body) {
  recorder_.BeginRebuild(&c);
  DestroyFixtures(c);
  recorder_.EndRebuild();
  Collider2D::ShapeSink sink(c, body);
  c.BuildShapes(sink);
  c.builtOn_ = &body;
  c.builtScale_ = c.transform().lossyScale();
  c.needsRebuild_ = false;
}

void PhysicsWorld::SyncCollider(Collider2D& c) {
  Transform& t = c.transform();
  Rigidbody2D* rb = c.attachedRb_;
  bool want = c.isActiveAndEnabled() && !c.destroyed();
  if (c.SourceChanged()) c.needsRebuild_ = true;
  c.steady_ = false;

  if (rb) {
    if (c.ownBody_) {
      DestroyFixtures(c);
      world_.DestroyBody(c.ownBody_);
      c.ownBody_ = nullptr;
    }
    b2Body* body = rb->body_;
    if (!body) return;
    if (want) {
      if (c.builtOn_ && !SameScale(c.builtScale_, t.lossyScale())) c.needsRebuild_ = true;
      if (c.needsRebuild_ || c.builtOn_ != body) {
        BuildFixtures(c, *body);
        ApplyMass(*rb);
      }
    } else if (c.builtOn_) {
      DestroyFixtures(c);
      ApplyMass(*rb);
    }
    c.seenVersion_ = t.version();
    c.steady_ = true;
    c.steadyWant_ = want;
    return;
  }

  // Static collider: its own body follows the object's transform.
  if (!c.ownBody_) {
    if (!want) {
      // made on first enable, which queues it
      c.steady_ = true;
      c.steadyWant_ = false;
      return;
    }
    b2BodyDef def;
    def.type = b2_staticBody;
    Vec3 p = t.position();
    def.position.Set(p.x, p.y);
    def.angle = t.rotation() * kDeg2Rad;
    c.ownBody_ = world_.CreateBody(&def);
    c.seenVersion_ = t.version();
    c.needsRebuild_ = true;
  }
  unsigned v = t.version();
  if (v != c.seenVersion_) {
    c.seenVersion_ = v;
    Vec3 p = t.position();
    c.ownBody_->SetTransform(b2Vec2(p.x, p.y), t.rotation() * kDeg2Rad);
    if (!SameScale(c.builtScale_, t.lossyScale())) c.needsRebuild_ = true;
  }
  if (want && (c.needsRebuild_ || c.builtOn_ != c.ownBody_)) BuildFixtures(c, *c.ownBody_);
  if (c.ownBody_->IsEnabled() != want) c.ownBody_->SetEnabled(want);
  c.steady_ = true;
  c.steadyWant_ = want;
}

void PhysicsWorld::Sync() {
  bool structural = dirty_;
  const bool all = dirty_ || bodyMarked_;
  dirty_ = querySync_ = bodyMarked_ = false;
  for (auto* rb : bodies_) SyncBody(*rb, all);
  if (structural) SyncAll();
  else SyncQueued();
}

void PhysicsWorld::Changed(Collider2D& c) {
  if (!c.registered_) return;
  c.reattach_ = true;
  Queue(c);
  querySync_ = true;
}

void PhysicsWorld::Reattach(Collider2D& c) {
  c.reattach_ = false;
  Rigidbody2D* rb = c.object().GetComponentInParent<Rigidbody2D>();
  if (rb && !rb->registered_) rb = nullptr;
  if (rb == c.attachedRb_) return;
  DestroyFixtures(c);
  c.attachedRb_ = rb;
  c.needsRebuild_ = true;
  // On its body's own object it moves with the body: the body tells of code moves.
  c.Listen(!rb || &rb->transform() != &c.transform());
}

void PhysicsWorld::SyncAll() {
  // Bodies added or removed: colliders may attach elsewhere.
  for (auto* c : colliders_) Reattach(*c);
  for (auto* c : queued_) c->queued_ = false;
  queued_.clear();
  for (auto* c : colliders_) {
    SyncCollider(*c);
    if (!c->steady_) Queue(*c);
  }
  for (TileWatch& w : watches_) Watch(*w.c);
}

void PhysicsWorld::Watch(TilemapCollider2D& c) {
  TileWatch& w = watches_[static_cast<size_t>(c.watch_)];
  const TilemapCollider2D::Sources& s = c.sources_;
  const Tilemap* layer = s.layer;
  const auto& was = c.layerStamp_;
  w.on = c.steady_ && c.steadyWant_;
  w.layer = layer;
  w.components = s.componentsVersion;
  w.version = was.version;
  w.w = was.w;
  w.h = was.h;
  w.cell = was.cell;
  // settled: SourceChanged would answer false while all of this stays as it is
  w.ask = s.source || s.componentsVersion != c.object().componentsVersion() || layer != c.builtFrom_ ||
          (layer && (layer->destroyed() || layer->version() != was.version || layer->width() != was.w ||
                     layer->height() != was.h || layer->tileSize.x != was.cell.x || layer->tileSize.y != was.cell.y));
}

void PhysicsWorld::PollTiles() {
  // While no component was added or marked for destruction anywhere since the last poll, the
  // objects' components and the layers' lives are as they were: only the layers' stamps
  // are read. (A layer is removed only at a flush after its mark, which counts.)
  const unsigned changes = Component::changes();
  const bool changed = changes != seenChanges_;
  seenChanges_ = changes;
  for (TileWatch& w : watches_) {
    // a disabled layer reads its tiles when enabled again
    if (!w.on) continue;
    // the components first: a layer removed from them may be gone
    if (!w.ask && (!changed || w.object->componentsVersion() == w.components)) {
      const Tilemap* l = w.layer;
      if (!l) continue;
      // a layer marked for destruction is passed over (its collider goes back to its own cells)
      if (l->version() == w.version && l->width() == w.w && l->height() == w.h && l->tileSize.x == w.cell.x &&
          l->tileSize.y == w.cell.y && !(changed && l->destroyed()))
        continue;
    }
    TilemapCollider2D* c = w.c;
    if (c->queued_) continue;  // synced this step anyway
    if (c->SourceChanged()) {
      c->needsRebuild_ = true;  // the change is taken now; SyncCollider would not see it again
      Queue(*c);
    } else {
      Watch(*c);
    }
  }
}

void PhysicsWorld::SyncQueued() {
  // Bodies coming or going mark the world dirty (all is synced then); a quiet step syncs
  // the colliders that were enabled, disabled or reshaped (Refresh), moved (their
  // transforms tell), marked for destruction (they tell) or had their tiles edited. Most
  // colliders of a level are static and still.
  PollTiles();
  if (queued_.empty()) return;
  // in the order of the collider list, as a sync of all would: Box2D's results depend on
  // the order bodies and shapes are made and moved in
  for (size_t i = 1; i < queued_.size(); ++i)
    for (size_t j = i; j > 0 && queued_[j - 1]->slot_ > queued_[j]->slot_; --j) std::swap(queued_[j - 1], queued_[j]);
  // enabled, disabled or reshaped: its body is looked up again first, as a sync of all does
  for (auto* c : queued_)
    if (c->reattach_) Reattach(*c);
  size_t keep = 0;
  for (size_t i = 0; i < queued_.size(); ++i) {
    Collider2D* c = queued_[i];
    SyncCollider(*c);
    if (c->watch_ >= 0) Watch(static_cast<TilemapCollider2D&>(*c));
    if (c->steady_) c->queued_ = false;
    else queued_[keep++] = c;  // tried again next step
  }
  queued_.resize(keep);
}

// ---------------- step ----------------

void PhysicsWorld::PhysicsStep(float dt) {
  Sync();
  world_.Step(dt, velocityIterations, positionIterations);
  recorder_.SettleRebuilds();
  WriteBack();
  DeliverTriggers();
}

void PhysicsWorld::WriteBack() {
  for (auto* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
    Transform& t = rb->transform();
    b2Vec2 p = b->GetPosition();
    Vec3 cur = t.position();
    if (cur.x != p.x || cur.y != p.y) t.SetPosition({p.x, p.y, cur.z});
    if (!rb->fixedRotation) t.SetRotation(b->GetAngle() * kRad2Deg);
    rb->seenVersion_ = t.version();
    if (rb->interpolate) {
      // the transform held the step's start (or where code teleported the body to)
      rb->stepFrom_ = cur;
      rb->stepTo_ = t.position();
      rb->stepVersion_ = rb->seenVersion_;
    }
  }
}

void PhysicsWorld::AfterPhysicsSteps() {
  const float f = rt_.time().fixedStepFraction();
  for (auto* rb : bodies_) {
    if (!rb->interpolate) continue;
    Transform& t = rb->transform();
    // moved by code since the last step (placed, revived), frozen or not stepped: drawn
    // where it is, and the next step starts from there
    const b2Body* b = rb->body_;
    if (t.version() != rb->stepVersion_ || !b || !b->IsEnabled() || b->GetType() == b2_staticBody) {
      t.SetDrawOffset({});
      continue;
    }
    const Vec3 d = rb->stepFrom_ - rb->stepTo_;
    t.SetDrawOffset({d.x * (1 - f), d.y * (1 - f), 0});
  }
}

namespace {

// Calls OnTriggerEnter2D(other) on every enabled component of o. Components added by the
// calls wait for the next entry; once either side is marked for destruction (or a scene
// was torn down by a call) the rest is dropped.
void SendTrigger(Object& o, Collider2D& other, const LifeToken& objLife, const LifeToken& otherLife) {
  size_t n = o.components().size();
  for (size_t i = 0; i < n && i < o.components().size(); ++i) {
    if (o.destroyed() || other.destroyed() || other.object().destroyed()) return;
    Component* c = o.components()[i].get();
    if (!c->isActiveAndEnabled() || c->destroyed()) continue;
    c->OnTriggerEnter2D(other);
    if (!objLife->alive || !otherLife->alive) return;
  }
}

}  // namespace

void PhysicsWorld::DeliverTriggers() {
  recorder_.Take(delivering_);
  for (auto& e : delivering_) {
    Collider2D* a = e.a.Get();
    Collider2D* b = e.b.Get();
    if (!a || !b) continue;
    // Objects marked for destruction (by an earlier callback too) hear no more entries.
    if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled() || a->destroyed() || b->destroyed() ||
        a->object().destroyed() || b->object().destroyed())
      continue;
    LifeToken oa = a->object().Token(), ob = b->object().Token();
    LifeToken la = a->Token(), lb = b->Token();
    SendTrigger(a->object(), *b, oa, lb);
    if (!la->alive || !lb->alive || !oa->alive || !ob->alive) continue;
    SendTrigger(b->object(), *a, ob, la);
  }
  delivering_.clear();
}

// ---------------- queries ----------------

bool PhysicsWorld::Accept(const Collider2D* c, uint32_t mask) const {
  if (!c || !c->isActiveAndEnabled() || c->destroyed()) return false;
  if (c->isTrigger && !queriesHitTriggers) return false;
  int layer = std::clamp(c->object().layer(), 0, kLayers - 1);
  return (mask >> layer) & 1u;
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 center, float radius, uint32_t layerMask) {
  if (dirty_ || querySync_) Sync();
  struct Query : b2QueryCallback {
    const PhysicsWorld* w;
    uint32_t mask;
    b2CircleShape circle;
    b2Transform identity;
    Collider2D* found = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = ContactRecorder::ColliderOf(f);
      if (!w->Accept(c, mask)) return true;
      const b2Shape* s = f->GetShape();
      for (int32 i = 0; i < s->GetChildCount(); ++i)
        if (b2TestOverlap(&circle, 0, s, i, identity, f->GetBody()->GetTransform())) {
          found = c;
          return false;
        }
      return true;
    }
  } q;
  q.w = this;
  q.mask = layerMask;
  q.circle.m_p.Set(center.x, center.y);
  q.circle.m_radius = std::max(radius, 0.0f);
  q.identity.SetIdentity();
  b2AABB box;
  box.lowerBound.Set(center.x - radius, center.y - radius);
  box.upperBound.Set(center.x + radius, center.y + radius);
  world_.QueryAABB(&q, box);
  return q.found;
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 p, uint32_t layerMask) {
  if (dirty_ || querySync_) Sync();
  struct Query : b2QueryCallback {
    const PhysicsWorld* w;
    uint32_t mask;
    b2Vec2 p;
    Collider2D* found = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = ContactRecorder::ColliderOf(f);
      if (w->Accept(c, mask) && f->TestPoint(p)) {
        found = c;
        return false;
      }
      return true;
    }
  } q;
  q.w = this;
  q.mask = layerMask;
  q.p.Set(p.x, p.y);
  b2AABB box;
  box.lowerBound.Set(p.x - 1e-4f, p.y - 1e-4f);
  box.upperBound.Set(p.x + 1e-4f, p.y + 1e-4f);
  world_.QueryAABB(&q, box);
  return q.found;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
  if (dirty_ || querySync_) Sync();
  RaycastHit2D hit;
  float len = direction.Length();
  if (!(len > 1e-9f) || !(distance >= 0)) return hit;
  Vec2 d = direction / len;
  if (!std::isfinite(distance) || distance > 1e6f) distance = 1e6f;
  // A ray starting inside a shape hits it at once (Box2D reports no hit from inside).
  if (Collider2D* inside = OverlapPoint(origin, layerMask)) {
    hit.collider = inside;
    hit.point = origin;
    hit.normal = -d;
    hit.distance = 0;
    return hit;
  }
  if (distance == 0) return hit;
  struct Cast : b2RayCastCallback {
    const PhysicsWorld* w;
    uint32_t mask;
    RaycastHit2D* hit;
    float best = 2;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      Collider2D* c = ContactRecorder::ColliderOf(f);
      if (!w->Accept(c, mask)) return -1;  // ignore and go on
      if (fraction < best) {
        best = fraction;
        hit->collider = c;
        hit->point = {point.x, point.y};
        hit->normal = {normal.x, normal.y};
      }
      return fraction;  // clip to the closest so far
    }
  } cast;
  cast.w = this;
  cast.mask = layerMask;
  cast.hit = &hit;
  b2Vec2 p1(origin.x, origin.y), p2(origin.x + d.x * distance, origin.y + d.y * distance);
  world_.RayCast(&cast, p1, p2);
  if (hit.collider) hit.distance = cast.best * distance;
  return hit;
}

// ---------------- debug overlay ----------------

void PhysicsWorld::DebugCircle(Vec2 center, float radius, Color color) {
  if (debugDraw_) draw_.Circle(center, radius, color);
}

void PhysicsWorld::DebugLine(Vec2 a, Vec2 b, Color color) {
  if (debugDraw_) draw_.Line(a, b, color);
}

void PhysicsWorld::AfterInput() {
  if (rt_.input().GetKeyDown(SDLK_F3)) debugDraw_ = !debugDraw_;
}

void PhysicsWorld::EndFrame() { draw_.Clear(); }

void PhysicsWorld::Draw(DrawContext& ctx) {
  if (!debugDraw_ || !ctx.renderer) return;
  draw_.Begin(ctx.renderer, ctx.width, ctx.height, ctx.worldView);
  const Color kTrigger{1.0f, 0.85f, 0.1f, 0.9f};
  const Color kStatic{0.2f, 0.9f, 0.3f, 0.9f};
  const Color kBody{0.3f, 0.6f, 1.0f, 0.9f};
  for (const auto* c : colliders_) {
    if (!c->builtOn_ || !c->isActiveAndEnabled()) continue;
    Color col = c->isTrigger ? kTrigger : (c->attachedRb_ ? kBody : kStatic);
    const b2Transform& xf = c->builtOn_->GetTransform();
    for (b2Fixture* f : c->fixtures_) {
      const b2Shape* s = f->GetShape();
      Vec2 pts[b2_maxPolygonVertices];
      switch (s->GetType()) {
        case b2Shape::e_circle: {
          auto* cs = static_cast<const b2CircleShape*>(s);
          b2Vec2 p = b2Mul(xf, cs->m_p);
          draw_.DrawCircle({p.x, p.y}, cs->m_radius, col);
          break;
        }
        case b2Shape::e_polygon: {
          auto* ps = static_cast<const b2PolygonShape*>(s);
          for (int32 i = 0; i < ps->m_count; ++i) {
            b2Vec2 p = b2Mul(xf, ps->m_vertices[i]);
            pts[i] = {p.x, p.y};
          }
          draw_.DrawPolyline(pts, ps->m_count, true, col);
          break;
        }
        case b2Shape::e_edge: {
          auto* es = static_cast<const b2EdgeShape*>(s);
          b2Vec2 a = b2Mul(xf, es->m_vertex1), b = b2Mul(xf, es->m_vertex2);
          pts[0] = {a.x, a.y};
          pts[1] = {b.x, b.y};
          draw_.DrawPolyline(pts, 2, false, col);
          break;
        }
        case b2Shape::e_chain: {
          auto* ch = static_cast<const b2ChainShape*>(s);
          for (int32 i = 0; i + 1 < ch->m_count; ++i) {
            b2Vec2 a = b2Mul(xf, ch->m_vertices[i]), b = b2Mul(xf, ch->m_vertices[i + 1]);
            pts[0] = {a.x, a.y};
            pts[1] = {b.x, b.y};
            draw_.DrawPolyline(pts, 2, false, col);
          }
          break;
        }
        default: break;
      }
    }
  }
  draw_.DrawRequests();
}

}  // namespace eng
