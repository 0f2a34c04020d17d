/*
 * Drops boxes on static ground and probes points to show which colliders are solid after a change
 * of state, layer, transform or shape. The tests change fields or transforms, run steps of 0.02 s
 * so that the world takes the change in, then read a box's height, OverlapPoint or the fixture
 * list. The drops share one geometry: the ground's top is at y = 0.5 and the box is 0.5 high, so a
 * landed box has its centre at 0.75 and a much lower one fell through.
 */
#include <functional>

#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/edge_collider2d.hpp"
#include "engine/physics/polygon_collider2d.hpp"
#include "physics_fixture.hpp"

namespace phys_test {

namespace {

// Like the game's colour blocks: sets its collider's state every physics step.
class PhasedBlock : public Component {
 public:
  // One flag for all instances, and it outlives a test, so the test sets it before its first step.
  static inline bool solid = true;
  void FixedUpdate() override { GetComponent<Collider2D>()->SetEnabled(solid); }
};

}  // namespace

TEST_F(PhysicsFixture, DisabledColliderLetsBodyThroughAndReEnablingMakesItSolid) {
  PhasedBlock::solid = true;
  Object* block = MakeBox("Block", {0, 0}, {4, 1});
  block->AddComponent<PhasedBlock>();
  Object* box = MakeBox("Box", {0, 2}, {0.5f, 0.5f}, true);
  Step(60);
  ASSERT_NEAR(Y(box), 0.75f, 0.03f);  // resting on the block

  // Setting the same state every step keeps the same Box2D fixtures: nothing is rebuilt.
  auto* coll = block->GetComponent<BoxCollider2D>();
  ASSERT_EQ(coll->fixtures().size(), 1u);
  b2Fixture* before = coll->fixtures()[0];
  Step(10);
  EXPECT_EQ(coll->fixtures()[0], before);

  // 40 steps are 0.8 s, in which free fall covers about 3 units, from 0.75 to well below -1. A box
  // left asleep in mid-air would still be at 0.75.
  PhasedBlock::solid = false;
  Step(40);
  EXPECT_LT(Y(box), -1.0f);
  EXPECT_EQ(world->OverlapPoint({0, 0}), nullptr);

  PhasedBlock::solid = true;
  // The box is still falling here; without the velocity reset its speed would carry into the
  // second drop.
  box->transform().SetPosition({0, 2, 0});
  box->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
  Step(60);
  EXPECT_NEAR(Y(box), 0.75f, 0.03f);
}

TEST_F(PhysicsFixture, InactiveObjectAndDestroyedColliderAreNotSolid) {
  Object* block = MakeBox("Block", {0, 0}, {4, 1});
  Object* box = MakeBox("Box", {0, 2}, {0.5f, 0.5f}, true);
  block->SetActive(false);
  Step(60);
  EXPECT_LT(Y(box), 0.0f);

  block->SetActive(true);
  box->transform().SetPosition({0, 2, 0});
  box->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
  Step(60);
  EXPECT_NEAR(Y(box), 0.75f, 0.03f);

  rt.Destroy(block->GetComponent<BoxCollider2D>());
  Step(30);
  EXPECT_LT(Y(box), 0.0f);
  // The one body left is the falling box's: the block's went with its collider.
  EXPECT_EQ(world->bodyCount(), 1);
}

TEST_F(PhysicsFixture, StaticColliderFollowsItsTransformAndScale) {
  Object* block = MakeBox("Block", {0, 0}, {1, 1});
  auto* coll = block->GetComponent<BoxCollider2D>();
  coll->offset = {0, 1};
  Step();
  EXPECT_EQ(world->OverlapPoint({0, 1}), coll);
  // The offset moves the box to y 0.5..1.5, which leaves the object's own position empty.
  EXPECT_EQ(world->OverlapPoint({0, 0}), nullptr);

  block->transform().SetPosition({10, 0, 0});
  block->transform().SetLocalScale(2.0f);
  Step();
  EXPECT_EQ(world->OverlapPoint({0, 1}), nullptr);
  EXPECT_EQ(world->OverlapPoint({10.9f, 2.9f}), coll);  // offset and size both doubled
  // The scaled box spans x 9..11 and y 1..3, so this point is just outside.
  EXPECT_EQ(world->OverlapPoint({11.1f, 2.0f}), nullptr);

  block->transform().SetRotation(90);
  Step();
  EXPECT_EQ(world->OverlapPoint({8.0f, 0.0f}), coll);  // offset (0, 2) turned to (-2, 0)
}

TEST_F(PhysicsFixture, LayerMatrixDecidesWhoCollides) {
  // Set as (8, 9) and read as (9, 8): the order of the pair does not matter. Solid is on layer 0,
  // whose pairing with 8 is untouched, so it lands where Ghost falls through.
  world->SetLayerCollision(8, 9, false);
  EXPECT_FALSE(world->GetLayerCollision(9, 8));
  MakeBox("Ground", {0, 0}, {10, 1}, false, 8);
  Object* ghost = MakeBox("Ghost", {-1, 2}, {0.5f, 0.5f}, true, 9);
  Object* solid = MakeBox("Solid", {1, 2}, {0.5f, 0.5f}, true, 0);
  Step(60);
  EXPECT_LT(Y(ghost), -1.0f);
  EXPECT_NEAR(Y(solid), 0.75f, 0.03f);
}

TEST_F(PhysicsFixture, BodyLandsOnEveryColliderKind) {
  // Each kind describes a surface whose top is at y = 0.5 around x = 0.
  struct Case {
    const char* name;
    std::function<void(Object*)> add;
  };
  const std::vector<Case> cases = {
      {"box",
       [](Object* o) {
         o->AddComponent<BoxCollider2D>()->size = {4, 1};
       }},
      {"concave polygon",
       [](Object* o) {
         o->AddComponent<PolygonCollider2D>()->points = {{-2, -0.5f}, {2, -0.5f},    {2, 0.5f}, {0.5f, 0.5f},
                                                         {0, -0.2f},  {-0.5f, 0.5f}, {-2, 0.5f}};
       }},
      {"edge",
       [](Object* o) {
         o->AddComponent<EdgeCollider2D>()->points = {{-2, 0.5f}, {2, 0.5f}};
       }},
      {"edge loop",
       [](Object* o) {
         auto* e = o->AddComponent<EdgeCollider2D>();
         e->points = {{-2, -0.5f}, {2, -0.5f}, {2, 0.5f}, {-2, 0.5f}};
         e->loop = true;
       }},
      {"circle", [](Object* o) { o->AddComponent<CircleCollider2D>()->radius = 0.5f; }},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Earlier grounds and boxes stay in the world, so each case gets its own place, 20 units
    // further along.
    float x = 20.0f * static_cast<float>(i);
    Object* ground = rt.CreateObject(cases[i].name);
    ground->transform().SetPosition({x, 0, 0});
    cases[i].add(ground);
    // The concave one has a notch at x = 0: drop beside it.
    Object* box = MakeBox("Box", {x + (i == 1 ? 1.2f : 0.0f), 2}, {0.5f, 0.5f}, true);
    Step(60);
    EXPECT_NEAR(Y(box), 0.75f, 0.04f) << cases[i].name;
  }
}

TEST_F(PhysicsFixture, ConcavePolygonLeavesItsNotchEmpty) {
  Object* o = rt.CreateObject("U");
  auto* poly = o->AddComponent<PolygonCollider2D>();
  // Walls at x 0..1 and 2..3 stand on a floor of y 0..1. The gap between them lies inside the
  // convex hull, so one hull shape would fail the first check.
  poly->points = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  Step();
  EXPECT_EQ(world->OverlapPoint({1.5f, 2.0f}), nullptr);
  EXPECT_EQ(world->OverlapPoint({0.5f, 2.5f}), poly);
  EXPECT_EQ(world->OverlapPoint({2.5f, 2.5f}), poly);
  EXPECT_EQ(world->OverlapPoint({1.5f, 0.5f}), poly);
}

TEST_F(PhysicsFixture, DegenerateShapesAreReportedNotInvented) {
  rt.log().SetQuiet(true);
  Object* o = rt.CreateObject("Flat");
  // Three points on one line enclose no area, and the box below has no width.
  o->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {1, 0}, {2, 0}};
  Object* b = MakeBox("Zero", {5, 0}, {0, 1});
  Step();
  EXPECT_EQ(o->GetComponent<PolygonCollider2D>()->fixtures().size(), 0u);
  EXPECT_EQ(b->GetComponent<BoxCollider2D>()->fixtures().size(), 0u);
  EXPECT_EQ(world->OverlapPoint({1, 0}), nullptr);
  EXPECT_TRUE(rt.log().Contains("Flat: degenerate collider shape"));
}

}  // namespace phys_test
