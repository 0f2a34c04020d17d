// Cached world values of transforms against the same values composed afresh through the
// parent chain, after every kind of change a cache can miss.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/object.hpp"
#include "engine/core/runtime.hpp"

namespace {

using namespace eng;

Vec3 Rotate(Vec3 v, float deg) {
  const float r = deg * kDeg2Rad;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// local -> world, nested through the parents, nothing cached
Vec3 FreshPoint(const Transform& t, Vec3 local) {
  Vec3 p = Rotate(Vec3::Scale(local, t.localScale()), t.localRotation()) + t.localPosition();
  return t.parent() ? FreshPoint(*t.parent(), p) : p;
}
Vec3 FreshPosition(const Transform& t) {
  return t.parent() ? FreshPoint(*t.parent(), t.localPosition()) : t.localPosition();
}
float FreshRotation(const Transform& t) {
  float r = t.localRotation();
  for (Transform* p = t.parent(); p; p = p->parent()) r += p->localRotation();
  return r;
}
Vec3 FreshScale(const Transform& t) {
  Vec3 s = t.localScale();
  for (Transform* p = t.parent(); p; p = p->parent()) s = Vec3::Scale(s, p->localScale());
  return s;
}

void ExpectFresh(const Transform& t, const char* what) {
  SCOPED_TRACE(what);
  // bit for bit: the cache must not change a last digit (replays run through Box2D)
  EXPECT_EQ(t.position(), FreshPosition(t));
  EXPECT_EQ(t.rotation(), FreshRotation(t));
  EXPECT_EQ(t.lossyScale(), FreshScale(t));
  const Vec3 up = Rotate({0, 1, 0}, FreshRotation(t));
  EXPECT_NEAR(t.up().x, up.x, 1e-6f);
  EXPECT_NEAR(t.up().y, up.y, 1e-6f);
}

struct Chain {
  Runtime rt{RuntimeOptions{}};
  Object* root = rt.CreateObject("Map");
  Object* mid = rt.CreateObject("Room");
  Object* leaf = rt.CreateObject("Spike");
  Object* other = rt.CreateObject("Other");
  Chain() {
    root->transform().SetPosition({3.3f, -3, 0});
    mid->SetParent(root, false);
    mid->transform().SetLocalPosition({240.7f, 0.1f, 0});
    leaf->SetParent(mid, false);
    leaf->transform().SetLocalPosition({12.3f, 2.25f, 0.5f});
    other->transform().SetPosition({-7, 1, 0});
  }
};

TEST(TransformCache, WorldValuesFollowEveryChangeAboveThemBitForBit) {
  struct Case {
    const char* what;
    std::function<void(Chain&)> change;
  } cases[] = {
      {"root moved",
       [](Chain& c) {
         c.root->transform().SetPosition({-1.7f, 4, 0});
       }},
      {"middle turned", [](Chain& c) { c.mid->transform().SetLocalRotation(30); }},
      {"root scaled",
       [](Chain& c) {
         c.root->transform().SetLocalScale({2, -0.5f, 1});
       }},
      {"leaf moved in world",
       [](Chain& c) {
         c.leaf->transform().SetPosition({1, 2, 3});
       }},
      {"leaf turned in world", [](Chain& c) { c.leaf->transform().SetRotation(-45); }},
      {"leaf hung elsewhere, local kept", [](Chain& c) { c.leaf->SetParent(c.other, false); }},
      {"middle hung under other, world kept", [](Chain& c) { c.mid->SetParent(c.other, true); }},
      {"middle taken to the scene root", [](Chain& c) { c.mid->SetParent(nullptr, false); }},
      // the endless world's recentring: every root back by a whole batch of 240 units
      {"roots shifted by a batch",
       [](Chain& c) {
         for (Object* o : {c.root, c.other}) o->transform().Translate({-240, 0, 0});
       }},
  };
  for (const Case& k : cases) {
    Chain c;
    c.mid->transform().SetLocalRotation(10);  // off angle 0 so the trigonometry is used too
    // read first: the values are cached now
    const Vec3 before = c.leaf->transform().position();
    const float beforeRotation = c.leaf->transform().rotation();
    const unsigned v = c.leaf->transform().version();
    ExpectFresh(c.leaf->transform(), "before");
    k.change(c);
    SCOPED_TRACE(k.what);
    EXPECT_NE(c.leaf->transform().version(), v);
    ExpectFresh(c.leaf->transform(), "leaf");
    ExpectFresh(c.mid->transform(), "middle");
    EXPECT_TRUE(c.leaf->transform().position() != before || c.leaf->transform().rotation() != beforeRotation);
  }
}

TEST(TransformCache, VersionStaysUntilSomethingAboveChanges) {
  Chain c;
  const unsigned leaf = c.leaf->transform().version();
  const unsigned other = c.other->transform().version();
  c.leaf->transform().position();
  EXPECT_EQ(c.leaf->transform().version(), leaf);
  // a change elsewhere in the scene leaves this chain alone
  c.other->transform().SetPosition({0, 0, 0});
  EXPECT_EQ(c.leaf->transform().version(), leaf);
  EXPECT_NE(c.other->transform().version(), other);
  // a child's change is not its parent's
  const unsigned mid = c.mid->transform().version();
  c.leaf->transform().SetLocalPosition({0, 0, 0});
  EXPECT_EQ(c.mid->transform().version(), mid);
  EXPECT_NE(c.leaf->transform().version(), leaf);
}

TEST(TransformCache, TwoChangesBeforeAReadAreBothSeen) {
  Chain c;
  c.leaf->transform().position();
  // the first change marks the subtree; the second finds it marked and must still count
  c.mid->transform().SetLocalPosition({1, 1, 0});
  c.root->transform().SetPosition({5, 5, 0});
  ExpectFresh(c.leaf->transform(), "after both");
  c.leaf->transform().position();
  c.root->transform().SetPosition({6, 5, 0});
  ExpectFresh(c.leaf->transform(), "after a third");
}

}  // namespace
