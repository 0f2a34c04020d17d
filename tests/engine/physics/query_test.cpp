/*
 * Asks the physics world for overlaps and ray hits in one fixed scene and compares the name of the
 * object found. The fixture places two solid boxes, a disabled one, an inactive one and a trigger,
 * then steps once; the tests query without stepping again. Tables of cases vary the position,
 * reach and layer mask, and the last test switches a collider on and off between queries.
 */
#include "physics_fixture.hpp"

namespace phys_test {

namespace {

class QueryTest : public PhysicsFixture {
 protected:
  QueryTest() {
    MakeBox("Ground", {0, 0}, {4, 1}, false, kGround);
    MakeBox("Wall", {5, 0}, {1, 1}, false, kWall);
    // The two ways of being absent: this box has its component disabled, the next one its whole
    // object inactive.
    MakeBox("Off", {-5, 0}, {1, 1}, false, kGround)->GetComponent<BoxCollider2D>()->SetEnabled(false);
    MakeBox("Asleep", {10, 0}, {1, 1}, false, kGround)->SetActive(false);
    Object* t = MakeBox("Zone", {0, 5}, {1, 1}, false, kGround);
    t->GetComponent<BoxCollider2D>()->isTrigger = true;
    Step();
  }
  static std::string NameOf(const Collider2D* c) { return c ? c->object().name() : "none"; }
  static constexpr int kGround = 8, kWall = 9;
  // A mask has one bit per layer, so kGroundMask is 1 << 8 = 256 and matches layer 8 alone.
  static constexpr uint32_t kGroundMask = 1u << kGround, kWallMask = 1u << kWall, kAll = ~0u;
};

}  // namespace

TEST_F(QueryTest, OverlapCircleRespectsMaskAndSkipsDisabled) {
  struct Case {
    Vec2 center;
    float radius;
    uint32_t mask;
    const char* expected;
  };
  const Case cases[] = {
      {{0, 0.6f}, 0.2f, kGroundMask, "Ground"},  // touches the top face
      {{0, 0.8f}, 0.2f, kGroundMask, "none"},    // 0.1 above it
      {{0, 0.6f}, 0.2f, kWallMask, "none"},      // ground masked out
      {{0, 0}, 0.1f, kGroundMask, "Ground"},     // wholly inside
      {{5, 0}, 0.1f, kAll, "Wall"},
      {{-5, 0}, 0.5f, kAll, "none"},  // disabled component
      {{10, 0}, 0.5f, kAll, "none"},  // inactive object
      {{0, 5}, 0.1f, kGroundMask, "Zone"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NameOf(world->OverlapCircle(c.center, c.radius, c.mask)), c.expected)
        << c.center.x << "," << c.center.y << " r " << c.radius;

  // Triggers are hit by default, as the Zone row above shows; with the flag off the same spot
  // comes back empty.
  world->queriesHitTriggers = false;
  EXPECT_EQ(world->OverlapCircle({0, 5}, 0.1f, kAll), nullptr);
}

TEST_F(QueryTest, RaycastRespectsMaskAndSkipsDisabled) {
  struct Case {
    Vec2 origin, dir;
    float distance;
    uint32_t mask;
    const char* expected;
    float hitDistance;
  };
  // Distances run from the origin to the first face met: down from y = 3 to the top at 0.5 is 2.5,
  // and from x = -8 it is 6 to the ground's side at -2 and 12.5 to the wall's at 4.5.
  const Case cases[] = {
      {{0, 3}, {0, -1}, 5, kGroundMask, "Ground", 2.5f},
      {{0, 3}, {0, -2}, 5, kGroundMask, "Ground", 2.5f},  // direction need not be unit
      {{0, 3}, {0, -1}, 2, kGroundMask, "none", 0},       // too short
      {{0, 3}, {0, -1}, 5, kWallMask, "none", 0},
      {{-8, 0}, {1, 0}, 20, kAll, "Ground", 6},            // passes the disabled box
      {{-8, 0}, {1, 0}, 20, kWallMask, "Wall", 12.5f},     // through the masked ground
      {{7, 0}, {1, 0}, 5, kAll, "none", 0},                // inactive object
      {{0, 0.49f}, {0, -1}, 1, kGroundMask, "Ground", 0},  // starts inside
  };
  for (const auto& c : cases) {
    RaycastHit2D hit = world->Raycast(c.origin, c.dir, c.distance, c.mask);
    EXPECT_EQ(NameOf(hit.collider), c.expected) << c.origin.x << "," << c.origin.y;
    // A miss has no distance to compare, so the 0 in the "none" rows is never read.
    if (hit) {
      EXPECT_NEAR(hit.distance, c.hitDistance, 1e-3f) << c.origin.x << "," << c.origin.y;
    }
  }
  RaycastHit2D down = world->Raycast({1, 3}, {0, -1}, 5, kGroundMask);
  EXPECT_NEAR(down.point.x, 1.0f, 1e-4f);
  EXPECT_NEAR(down.point.y, 0.5f, 1e-4f);
  EXPECT_NEAR(down.normal.y, 1.0f, 1e-4f);
}

TEST_F(QueryTest, ReEnabledColliderIsFoundAgainWithoutAStep) {
  Object* off = rt.Find("Off");
  off->GetComponent<BoxCollider2D>()->SetEnabled(true);
  RaycastHit2D hit = world->Raycast({-8, 0}, {1, 0}, 20, kAll);
  EXPECT_EQ(NameOf(hit.collider), "Off");
  // The box spans x -5.5..-4.5, so the ray from -8 meets it after 2.5, ahead of the ground. No
  // step has run since it was enabled.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  off->GetComponent<BoxCollider2D>()->SetEnabled(false);
  EXPECT_EQ(NameOf(world->OverlapCircle({-5, 0}, 0.2f, kAll)), "none");
}

}  // namespace phys_test
