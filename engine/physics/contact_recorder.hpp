#pragma once
// Box2D callbacks of the physics world. Nothing here touches the world or game code: the
// layer matrix filters new pairs, and trigger overlap starts are recorded for delivery
// after the step. A collider made of several shapes (tile boxes, a cut-up polygon) counts
// as one: an entry is recorded only when a pair of colliders goes from no touching shapes
// to one.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.hpp"

namespace eng {

class Collider2D;

class ContactRecorder : public b2ContactListener, public b2ContactFilter {
 public:
  struct Entry {
    Handle<Collider2D> a, b;
  };
  // Bit b of masks[a]: layer a collides with layer b.
  explicit ContactRecorder(const uint32_t* masks) : masks_(masks) { entries_.reserve(64); }

  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void BeginContact(b2Contact* contact) override;
  // Also called by Box2D when a touching shape is destroyed or its body disabled.
  void EndContact(b2Contact* contact) override;

  // Moves the recorded entries into out (out's capacity is reused).
  void Take(std::vector<Entry>& out);
  // A collider's shapes are rebuilt (scale change, new tiles): the touches its old shapes
  // end are held, and the new shapes' first touches with the same partners are no new
  // overlap start. Held touches not taken up by the next step are dropped (SettleRebuilds).
  void BeginRebuild(const Collider2D* c) { rebuilding_ = c; }
  void EndRebuild() { rebuilding_ = nullptr; }
  void SettleRebuilds() { held_.clear(); }
  static Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

 private:
  struct PairKey {
    const Collider2D *lo, *hi;
    bool operator==(const PairKey&) const = default;
  };
  struct PairHash {
    size_t operator()(const PairKey& k) const {
      return std::hash<const void*>()(k.lo) * 31u ^ std::hash<const void*>()(k.hi);
    }
  };
  static bool SensorPair(b2Contact* c, Collider2D*& a, Collider2D*& b);
  static PairKey Key(const Collider2D* a, const Collider2D* b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

  const uint32_t* masks_;
  std::vector<Entry> entries_;
  std::unordered_map<PairKey, int, PairHash> touching_;  // touching shape pairs per collider pair
  std::unordered_map<PairKey, int, PairHash> held_;      // touches ended by a rebuild
  const Collider2D* rebuilding_ = nullptr;
};

}  // namespace eng
