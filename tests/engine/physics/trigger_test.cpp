#include <functional>
#include <string>
#include <vector>

#include "engine/physics/polygon_collider2d.hpp"
#include "physics_fixture.hpp"

namespace phys_test {

namespace {

// Records every trigger entry it gets: the other collider's object tag and name.
class TriggerLog : public Component {
 public:
  std::vector<std::string> tags, names;
  void OnTriggerEnter2D(Collider2D& other) override {
    tags.push_back(other.tag());
    names.push_back(other.object().name());
  }
};

class TriggerTest : public PhysicsFixture {
 protected:
  // A "Spike" trigger at the origin, and a "Player" body falling through it from above.
  void SetUpFall() {
    spike = MakeBox("Spike1", {0, 0}, {2, 1});
    spike->SetTag("Spike");
    spike->GetComponent<BoxCollider2D>()->isTrigger = true;
    spikeLog = spike->AddComponent<TriggerLog>();
    spikeLog2 = spike->AddComponent<TriggerLog>();
    player = MakeBox("Hero", {0, 2}, {0.5f, 0.5f}, true);
    player->SetTag("Player");
    playerLog = player->AddComponent<TriggerLog>();
  }
  Object* spike = nullptr;
  Object* player = nullptr;
  TriggerLog* spikeLog = nullptr;
  TriggerLog* spikeLog2 = nullptr;
  TriggerLog* playerLog = nullptr;
};

}  // namespace

TEST_F(TriggerTest, OneEntryPerOverlapStartOnBothSides) {
  SetUpFall();
  Step(120);  // falls into, through and out of the trigger
  ASSERT_LT(Y(player), -3.0f);
  EXPECT_EQ(playerLog->tags, std::vector<std::string>{"Spike"});
  EXPECT_EQ(playerLog->names, std::vector<std::string>{"Spike1"});
  EXPECT_EQ(spikeLog->tags, std::vector<std::string>{"Player"});
  EXPECT_EQ(spikeLog2->names, std::vector<std::string>{"Hero"});  // every component of the object

  // A second pass is a second overlap start.
  player->transform().SetPosition({0, 2, 0});
  player->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
  Step(120);
  EXPECT_EQ(playerLog->tags.size(), 2u);
  EXPECT_EQ(spikeLog->tags.size(), 2u);
}

TEST_F(TriggerTest, StayingInsideGivesNoFurtherEntriesAndDisabledComponentsHearNothing) {
  SetUpFall();
  player->GetComponent<Rigidbody2D>()->gravityScale = 0;
  player->transform().SetPosition({0, 0, 0});
  spikeLog2->SetEnabled(false);
  Step(50);
  EXPECT_EQ(playerLog->tags.size(), 1u);
  EXPECT_EQ(spikeLog->tags.size(), 1u);
  EXPECT_TRUE(spikeLog2->tags.empty());
}

// Rebuilt shapes (an animated scale, say) are the same overlap, not a new start; leaving
// and coming back still is one.
TEST_F(TriggerTest, RebuildingShapesInsideATriggerGivesNoNewEntry) {
  SetUpFall();
  player->GetComponent<Rigidbody2D>()->gravityScale = 0;
  player->transform().SetPosition({0, 0, 0});
  Step(2);
  ASSERT_EQ(playerLog->tags.size(), 1u);
  for (int i = 0; i < 10; ++i) {
    player->transform().SetLocalScale(1.0f + 0.05f * static_cast<float>(i % 3));  // forces a rebuild
    spike->transform().SetLocalScale(1.0f + 0.04f * static_cast<float>((i + 1) % 3));
    Step(1);
  }
  EXPECT_EQ(playerLog->tags.size(), 1u);
  EXPECT_EQ(spikeLog->tags.size(), 1u);
  player->transform().SetPosition({0, 5, 0});
  Step(2);
  player->transform().SetPosition({0, 0, 0});
  Step(2);
  EXPECT_EQ(playerLog->tags.size(), 2u);
}

TEST_F(TriggerTest, TriggerOfSeveralShapesGivesOneEntryPerPass) {
  // A body falling through crosses from one shape of the trigger into the next while
  // still touching the first: that is still one overlap.
  struct Case {
    const char* name;
    std::function<void(Object*)> add;
  };
  const std::vector<Case> cases = {
      {"tile layer of two boxes",
       [](Object* o) {
         TileGrid g;
         g.Resize(3, 2);
         for (int x = 0; x < 3; ++x) g.Set(x, 0, true);
         g.Set(0, 1, true);
         g.Set(1, 1, true);
         g.origin = {-1.5f, -1};
         auto* t = o->AddComponent<TilemapCollider2D>();
         t->SetGrid(g);
         t->isTrigger = true;
       }},
      {"concave polygon cut into triangles",
       [](Object* o) {
         auto* p = o->AddComponent<PolygonCollider2D>();
         p->points = {{-1, -1}, {1, -1}, {1, 1}, {0.3f, 1}, {0, -0.5f}, {-0.3f, 1}, {-1, 1}};
         p->isTrigger = true;
       }},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    float x = 10.0f * static_cast<float>(i);
    Object* zone = rt.CreateObject("Zone");
    zone->transform().SetPosition({x, 0, 0});
    cases[i].add(zone);
    auto* zoneLog = zone->AddComponent<TriggerLog>();
    Object* body = MakeBox("Body", {x - 0.4f, 2}, {0.5f, 0.5f}, true);
    Step(120);
    ASSERT_LT(Y(body), -2.0f) << cases[i].name;
    EXPECT_EQ(zoneLog->tags.size(), 1u) << cases[i].name;
  }
}

TEST_F(TriggerTest, DisabledTriggerGivesNoEntry) {
  SetUpFall();
  spike->GetComponent<BoxCollider2D>()->SetEnabled(false);
  Step(120);
  EXPECT_TRUE(playerLog->tags.empty());
  EXPECT_TRUE(spikeLog->tags.empty());
}

namespace {

// Destroys the entering object and itself on entry, as a collectable or a kill zone might.
class DestroyOnEnter : public Component {
 public:
  int* calls = nullptr;  // outlives the component
  bool destroySelf = true;
  void OnTriggerEnter2D(Collider2D& other) override {
    ++*calls;
    runtime().Destroy(&other.object());
    if (destroySelf) runtime().Destroy(&object());
  }
};

}  // namespace

TEST_F(TriggerTest, DestroyingObjectsInsideTriggerCallbacksIsSafe) {
  // Two triggers entered in the same step, each destroying the body and itself; a third
  // one lower down that the body would reach later.
  player = MakeBox("Hero", {0, 1.0f}, {0.5f, 0.5f}, true);
  player->SetTag("Player");
  int killerCalls = 0, keeperCalls = 0;
  for (float x : {-0.2f, 0.2f}) {
    Object* k = MakeBox("Killer", {x, 0}, {1, 1});
    k->GetComponent<BoxCollider2D>()->isTrigger = true;
    k->AddComponent<DestroyOnEnter>()->calls = &killerCalls;
  }
  Object* keeper = MakeBox("Keeper", {0, -0.2f}, {1, 1});
  keeper->GetComponent<BoxCollider2D>()->isTrigger = true;
  auto* keep = keeper->AddComponent<DestroyOnEnter>();
  keep->calls = &keeperCalls;
  keep->destroySelf = false;

  Handle<Object> hero(player);
  for (int i = 0; i < 60 && hero; ++i) Step();
  ASSERT_FALSE(hero);
  // The second entry of that step reached an object already being destroyed: dropped.
  EXPECT_EQ(killerCalls, 1);
  Step(30);
  EXPECT_EQ(keeperCalls, 0);
  EXPECT_EQ(rt.Find("Hero"), nullptr);
  EXPECT_EQ(world->bodyCount(), 2);  // the surviving killer and the keeper
}

}  // namespace phys_test
