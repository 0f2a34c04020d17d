// Static colliders and tile layers are pushed to Box2D only when their source changed:
// every change a cached transform or source can miss must still reach the world.
#include <functional>

#include "engine/render/tilemap.hpp"
#include "physics_fixture.hpp"

namespace phys_test {
namespace {

struct Rig {
  Object* root;
  Object* room;
  Object* spike;  // a 1x1 static box, two levels down
  Object* other;
};

TEST_F(PhysicsFixture, StaticColliderFollowsEveryChangeAboveIt) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> change;
    Vec2 at;  // where the box is afterwards
  } cases[] = {
      {"root moved",
       [](Rig& r) {
         r.root->transform().SetPosition({10, 0, 0});
       },
       {15, 20}},
      {"room moved",
       [](Rig& r) {
         r.room->transform().SetLocalPosition({0, 30, 0});
       },
       {5, 30}},
      {"room turned", [](Rig& r) { r.room->transform().SetLocalRotation(90); }, {0, 25}},
      {"room scaled", [](Rig& r) { r.room->transform().SetLocalScale(2); }, {10, 20}},
      {"hung under another object", [](Rig& r) { r.spike->SetParent(r.other, false); }, {105, 0}},
      {"taken to the root, local kept", [](Rig& r) { r.spike->SetParent(nullptr, false); }, {5, 0}},
      {"roots shifted back by a batch",
       [](Rig& r) {
         r.root->transform().Translate({-240, 0, 0});
       },
       {-235, 20}},
      {"moved while disabled, then enabled",
       [](Rig& r) {
         auto* box = r.spike->GetComponent<BoxCollider2D>();
         box->SetEnabled(false);
         r.root->transform().SetPosition({0, 50, 0});
         box->SetEnabled(true);
       },
       {5, 70}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Rig r;
    r.root = rt.CreateObject("Map");
    r.room = rt.CreateObject("Room");
    r.room->SetParent(r.root, false);
    r.room->transform().SetLocalPosition({0, 20, 0});
    r.spike = MakeBox("Spike", {0, 0}, {1, 1});
    r.spike->SetParent(r.room, false);
    r.spike->transform().SetLocalPosition({5, 0, 0});
    r.other = rt.CreateObject("Other");
    r.other->transform().SetPosition({100, 0, 0});
    Step();
    Collider2D* box = r.spike->GetComponent<BoxCollider2D>();
    ASSERT_EQ(world->OverlapPoint({5, 20}), box);
    k.change(r);
    Step();
    if (k.at.x != 5 || k.at.y != 20) {
      EXPECT_EQ(world->OverlapPoint({5, 20}), nullptr);
    }
    EXPECT_EQ(world->OverlapPoint(k.at), box);
    for (Object* o : {r.root, r.other, r.spike}) rt.Destroy(o);
    Step();
  }
}

// The collider's cells come from the object's Tilemap once it has one, from SetGrid before
// and after; the looked-up source must follow components added and removed.
TEST_F(PhysicsFixture, TileColliderFollowsTheLayersAddedEditedAndRemoved) {
  Object* o = MakeTiles("Layer", Row(3));
  auto* c = o->GetComponent<TilemapCollider2D>();
  Step();
  EXPECT_EQ(c->boxCount(), 1);
  EXPECT_NE(world->OverlapPoint({2.5f, 0.5f}), nullptr);

  auto* layer = o->AddComponent<Tilemap>();
  layer->Resize(8, 1);
  layer->SetTile(0, 0, 1);
  layer->SetTile(6, 0, 1);
  Step();
  EXPECT_EQ(c->boxCount(), 2);
  EXPECT_EQ(world->OverlapPoint({2.5f, 0.5f}), nullptr);
  EXPECT_NE(world->OverlapPoint({6.5f, 0.5f}), nullptr);

  layer->SetTile(7, 0, 1);
  layer->SetTile(2, 0, 1);
  Step();
  EXPECT_EQ(c->boxCount(), 3);
  EXPECT_NE(world->OverlapPoint({7.5f, 0.5f}), nullptr);

  rt.Destroy(layer);
  Step(2);
  EXPECT_EQ(c->boxCount(), 1);
  EXPECT_NE(world->OverlapPoint({1.5f, 0.5f}), nullptr);
  EXPECT_EQ(world->OverlapPoint({6.5f, 0.5f}), nullptr);
}

}  // namespace
}  // namespace phys_test
