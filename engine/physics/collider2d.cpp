/*
 * Turns a collider's local shapes into Box2D fixtures and tells the physics world when the
 * collider appears, changes or goes. Awake finds the world and registers; enabling and disabling
 * only report a change. BuildShapes describes shapes to a ShapeSink, which carries them through
 * world space into the body's space and makes the fixtures in Add. Shapes that come out too small
 * or degenerate are skipped with a warning, so a collider may end up with fewer fixtures than it
 * described, or none.
 */
#include "engine/physics/collider2d.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.hpp"
#include "engine/physics/physics_world.hpp"

namespace eng {

namespace {

// Twice the signed area of triangle o, a, b: positive when the turn is counter-clockwise, zero
// when the points lie on a line.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Shoelace sum over the closed outline, positive for counter-clockwise points.
float SignedArea(const Vec2* p, int n) {
  float a = 0;
  for (int i = 0; i < n; ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return 0.5f * a;
}

// Convex when every corner turns the same way, in either winding. Nearly straight corners have no
// reliable sign and are passed over.
bool IsConvex(const Vec2* p, int n) {
  int sign = 0;
  for (int i = 0; i < n; ++i) {
    float c = Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]);
    if (std::fabs(c) < 1e-9f) continue;
    int s = c > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return true;
}

// Expects a, b, c counter-clockwise. Points on an edge or corner count as inside.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Smallest squared distance Box2D accepts between two vertices of one shape.
constexpr float kMinDist2 = (4.0f * b2_linearSlop) * (4.0f * b2_linearSlop);

}  // namespace

Collider2D::~Collider2D() {
  if (world_ && registered_) world_->Unregister(this);
}

// Does nothing before Awake has found a world.
void Collider2D::MarkWorldDirty() {
  if (world_) world_->Changed(*this);
}

void Collider2D::Awake() {
  if (!world_) world_ = runtime().Get<PhysicsWorld>();
  if (world_) world_->Register(this);
}

void Collider2D::OnEnable() { MarkWorldDirty(); }
void Collider2D::OnDisable() { MarkWorldDirty(); }

void Collider2D::OnDestroy() {
  if (world_ && registered_) world_->Unregister(this);
}

// ---------------- shape sink ----------------

Collider2D::ShapeSink::ShapeSink(Collider2D& c, b2Body& body) : c_(c), body_(body) {}

// Box2D bodies carry no scale, so the object's scale has to be baked into the points on the way
// through world space.
Vec2 Collider2D::ShapeSink::ToBody(Vec2 local) const {
  Vec2 w = c_.transform().TransformPoint({local.x, local.y, 0}).xy();
  b2Vec2 p = body_.GetLocalPoint(b2Vec2(w.x, w.y));
  return {p.x, p.y};
}

void Collider2D::ShapeSink::Add(const b2Shape& s) {
  b2FixtureDef def;
  def.shape = &s;
  // Zero density keeps a trigger from adding mass to its body.
  def.density = c_.isTrigger ? 0.0f : 1.0f;
  def.friction = c_.friction;
  def.restitution = c_.bounciness;
  def.isSensor = c_.isTrigger;
  // ContactRecorder::ColliderOf reads this pointer back to get from a fixture to its collider.
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c_);
  c_.fixtures_.push_back(body_.CreateFixture(&def));
  ++count_;
}

void Collider2D::ShapeSink::Box(Vec2 center, Vec2 size) {
  Vec2 h = size * 0.5f;
  Vec2 pts[4] = {{center.x - h.x, center.y - h.y},
                 {center.x + h.x, center.y - h.y},
                 {center.x + h.x, center.y + h.y},
                 {center.x - h.x, center.y + h.y}};
  Convex(pts, 4);
}

void Collider2D::ShapeSink::Circle(Vec2 center, float radius) {
  Vec3 s = c_.transform().lossyScale();
  // Mirroring must not make the radius negative: radius 0.5 at scale (2, -3) gives 1.5.
  float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
  // Written as a negation so that a NaN radius is refused too.
  if (!(r > b2_linearSlop)) {
    c_.runtime().log().Warning(c_.name() + ": circle collider radius too small, no shape made");
    return;
  }
  b2CircleShape cs;
  Vec2 p = ToBody(center);
  cs.m_p.Set(p.x, p.y);
  cs.m_radius = r;
  Add(cs);
}

void Collider2D::ShapeSink::Convex(const Vec2* localPts, int n) {
  b2Vec2 v[b2_maxPolygonVertices];
  int m = 0;
  for (int i = 0; i < n && m < b2_maxPolygonVertices; ++i) {
    Vec2 p = ToBody(localPts[i]);
    b2Vec2 bp(p.x, p.y);
    bool dup = false;
    for (int j = 0; j < m; ++j)
      if (b2DistanceSquared(v[j], bp) < kMinDist2) dup = true;
    // Points that fall together after scaling are merged here; if fewer than three remain, the
    // check below refuses the shape.
    if (!dup) v[m++] = bp;
  }
  Vec2 tmp[b2_maxPolygonVertices];
  for (int i = 0; i < m; ++i) tmp[i] = {v[i].x, v[i].y};
  // Box2D silently swaps a degenerate hull for a 1x1 box; refuse it instead.
  if (m < 3 || std::fabs(SignedArea(tmp, m)) < 1e-6f) {
    c_.runtime().log().Warning(c_.name() + ": degenerate collider shape skipped");
    return;
  }
  b2PolygonShape ps;
  // Set computes the hull itself, so points whose winding was reversed by a negative scale need no
  // reordering.
  ps.Set(v, m);
  Add(ps);
}

void Collider2D::ShapeSink::Polygon(const Vec2* pts, int n) {
  if (n < 3) {
    c_.runtime().log().Warning(c_.name() + ": polygon collider needs at least 3 points");
    return;
  }
  if (n <= b2_maxPolygonVertices && IsConvex(pts, n)) {
    Convex(pts, n);
    return;
  }
  // Ear clipping of a simple polygon into triangles.
  std::vector<Vec2> p(pts, pts + n);
  // The ear tests below take a positive Cross as a convex corner, which holds only for
  // counter-clockwise points.
  if (SignedArea(p.data(), n) < 0) std::reverse(p.begin(), p.end());
  std::vector<int> idx(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) idx[static_cast<size_t>(i)] = i;
  int guard = 0;
  // Each pass cuts one ear and removes its tip, so five points take two passes and leave the last
  // triangle for the code after the loop.
  while (idx.size() > 3 && guard++ < n * n) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      size_t ip = (i + idx.size() - 1) % idx.size(), in = (i + 1) % idx.size();
      Vec2 a = p[static_cast<size_t>(idx[ip])], b = p[static_cast<size_t>(idx[i])], c = p[static_cast<size_t>(idx[in])];
      // A reflex or straight corner cannot be an ear.
      if (Cross(a, b, c) <= 0) continue;
      bool inside = false;
      for (size_t k = 0; k < idx.size() && !inside; ++k) {
        // The ear's own corners would count as inside, since InTriangle includes the boundary.
        if (k == ip || k == i || k == in) continue;
        inside = InTriangle(p[static_cast<size_t>(idx[k])], a, b, c);
      }
      if (inside) continue;
      Vec2 tri[3] = {a, b, c};
      // An ear too thin for Box2D is skipped with a warning, but its tip is still removed and the
      // cutting goes on.
      Convex(tri, 3);
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;
  }
  if (idx.size() == 3) {
    Vec2 tri[3] = {p[static_cast<size_t>(idx[0])], p[static_cast<size_t>(idx[1])], p[static_cast<size_t>(idx[2])]};
    Convex(tri, 3);
  } else {
    c_.runtime().log().Warning(c_.name() + ": polygon collider is self-intersecting; shape incomplete");
  }
}

void Collider2D::ShapeSink::Chain(const Vec2* pts, int n, bool loop) {
  std::vector<b2Vec2> v;
  v.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Vec2 p = ToBody(pts[i]);
    b2Vec2 bp(p.x, p.y);
    // Compared with the last point kept, not the last one given, so a run of tiny steps cannot
    // leave two neighbours too close for Box2D.
    if (!v.empty() && b2DistanceSquared(v.back(), bp) < kMinDist2) continue;
    v.push_back(bp);
  }
  // CreateLoop joins last to first itself, so a square authored as five points with the first
  // repeated becomes four.
  if (loop && v.size() > 1 && b2DistanceSquared(v.front(), v.back()) < kMinDist2) v.pop_back();
  if (loop) {
    if (v.size() < 3) {
      c_.runtime().log().Warning(c_.name() + ": edge loop needs at least 3 distinct points");
      return;
    }
    b2ChainShape cs;
    cs.CreateLoop(v.data(), static_cast<int32>(v.size()));
    Add(cs);
    return;
  }
  if (v.size() < 2) {
    c_.runtime().log().Warning(c_.name() + ": edge collider needs at least 2 distinct points");
    return;
  }
  // Open strips collide from both sides, one edge per segment.
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    b2EdgeShape es;
    es.SetTwoSided(v[i], v[i + 1]);
    Add(es);
  }
}

}  // namespace eng
