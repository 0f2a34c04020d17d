/*
 * Checks how the one instance of a class is made, found, guarded against duplicates and replaced
 * once destroyed, each test in a Runtime of its own. Instance() is expected to look through the
 * runtime's objects, inactive ones included, and to create one only when that finds nothing.
 * Destruction is put off until a Frame has run, so the tests step one before they look for its
 * effect.
 */
#include "game/core/singleton.hpp"

#include <gtest/gtest.h>

namespace {

struct AdsManagerLike : dichroma::Singleton<AdsManagerLike> {
  int ownWork = 0;
  void Awake() override {
    Singleton::Awake();
    ++ownWork;  // runs on duplicates too
  }
};

struct Counter : dichroma::Singleton<Counter> {};

TEST(Singleton, CreatesObjectNamedAfterClassOnce) {
  eng::Runtime rt;
  auto* a = AdsManagerLike::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->object().name(), "AdsManagerLike");
  EXPECT_EQ(a->ownWork, 1);
  EXPECT_EQ(AdsManagerLike::Instance(), a);
  EXPECT_EQ(rt.FindObjectsOfType<AdsManagerLike>(true).size(), 1u);
}

TEST(Singleton, FindsComponentOnInactiveObject) {
  eng::Runtime rt;
  auto* o = rt.CreateObject("holder");
  o->SetActive(false);
  auto* c = o->AddComponent<Counter>();  // no creation step yet: inactive
  EXPECT_EQ(Counter::Instance(), c);
  EXPECT_EQ(rt.FindObjectsOfType<Counter>(true).size(), 1u);
  EXPECT_EQ(rt.Find("Counter"), nullptr);  // nothing created
}

TEST(Singleton, DuplicateDestroyedAtEndOfFrameAfterOwnWork) {
  eng::Runtime rt;
  rt.BeginBatch();
  auto* first = rt.CreateObject("one")->AddComponent<AdsManagerLike>();
  auto* second = rt.CreateObject("two")->AddComponent<AdsManagerLike>();
  rt.EndBatch();
  EXPECT_EQ(first->ownWork, 1);
  EXPECT_EQ(second->ownWork, 1);
  EXPECT_EQ(AdsManagerLike::Instance(), first);  // the search found the first
  // second dangles once the object is gone, so a handle taken now is what can still be asked after
  // the frame.
  eng::Handle<eng::Object> two(&second->object());
  EXPECT_TRUE(two);  // still there within the frame
  rt.Frame(0.001);
  EXPECT_FALSE(two);
  // the duplicate's destruction leaves the survivor stored
  EXPECT_TRUE(AdsManagerLike::HasInstance());
  EXPECT_EQ(AdsManagerLike::Instance(), first);
  EXPECT_EQ(rt.FindObjectsOfType<AdsManagerLike>(true).size(), 1u);
}

TEST(Singleton, NewInstanceAfterDestruction) {
  eng::Runtime rt;
  auto* a = Counter::Instance();
  rt.Destroy(&a->object());
  rt.Frame(0.001);
  EXPECT_FALSE(Counter::HasInstance());
  auto* b = Counter::Instance();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->object().name(), "Counter");
  // Comparing b with a would prove little, since a new object may land at the freed address; the
  // token tells whether this one is live.
  EXPECT_TRUE(b->object().Token()->alive);
}

TEST(Singleton, FreshRuntimeGetsFreshInstance) {
  {
    eng::Runtime rt;
    Counter::Instance();
  }
  // the first runtime's instance died with it; this one gets its own
  eng::Runtime rt;
  auto* now = Counter::Instance();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(&now->runtime(), &rt);
  EXPECT_EQ(rt.FindObjectsOfType<Counter>(true).size(), 1u);
}

}  // namespace
