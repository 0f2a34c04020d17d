/*
 * Filters fixture pairs by layer and turns shape-level sensor contacts into one overlap start per
 * collider pair. BeginContact and EndContact keep a count of touching shapes for each pair, and a
 * start is recorded when it leaves zero. During a rebuild, ended touches go to held_, where later
 * begins use them up without a new entry.
 */
#include "engine/physics/contact_recorder.hpp"

#include <algorithm>

#include "engine/physics/collider2d.hpp"

namespace eng {

namespace {
// Clamped because the layer serves as both an index into the masks and a shift count.
int LayerOf(const Collider2D* c) { return std::clamp(c->object().layer(), 0, 31); }
}  // namespace

bool ContactRecorder::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const Collider2D* ca = ColliderOf(a);
  const Collider2D* cb = ColliderOf(b);
  if (ca && cb && !((masks_[LayerOf(ca)] >> LayerOf(cb)) & 1u)) return false;
  return b2ContactFilter::ShouldCollide(a, b);
}

bool ContactRecorder::SensorPair(b2Contact* c, Collider2D*& a, Collider2D*& b) {
  b2Fixture* fa = c->GetFixtureA();
  b2Fixture* fb = c->GetFixtureB();
  if (!fa->IsSensor() && !fb->IsSensor()) return false;
  a = ColliderOf(fa);
  b = ColliderOf(fb);
  return a && b;
}

void ContactRecorder::BeginContact(b2Contact* contact) {
  Collider2D *a, *b;
  if (!SensorPair(contact, a, b)) return;
  const PairKey k = Key(a, b);
  if (auto h = held_.find(k); h != held_.end()) {
    // the same overlap, seen again through rebuilt shapes
    if (--h->second <= 0) held_.erase(h);
    ++touching_[k];
    return;
  }
  // With two tile boxes under one trigger, the count goes 0 to 1 and records an entry, then 1 to 2
  // and records none.
  if (touching_[k]++ == 0) entries_.push_back({a, b});
}

void ContactRecorder::EndContact(b2Contact* contact) {
  Collider2D *a, *b;
  if (!SensorPair(contact, a, b)) return;
  const PairKey k = Key(a, b);
  auto it = touching_.find(k);
  if (it != touching_.end() && --it->second <= 0) touching_.erase(it);
  if (rebuilding_ && (a == rebuilding_ || b == rebuilding_)) ++held_[k];
}

void ContactRecorder::Take(std::vector<Entry>& out) {
  out.clear();
  out.swap(entries_);
}

}  // namespace eng
