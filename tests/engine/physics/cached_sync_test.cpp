// Static colliders and tile layers are pushed to Box2D only when their source changed:
// every change a cached transform or source can miss must still reach the world.
#include <functional>

#include "engine/physics/tile_source.hpp"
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

// Runs a change at its first physics step and looks at the world at its second, both in one
// frame: before the end-of-frame flush (which removes a destroyed layer) and with no sync
// between but the step's own.
class StepProbe : public Component {
 public:
  std::function<void()> change, look;
  int steps = 0;
  void FixedUpdate() override {
    if (steps == 1 && change) change();
    if (steps == 2 && look) look();
    ++steps;
  }
};

// Cells from a component of its own, which a tile collider prefers to a layer.
class CellSource : public Component, public ITileSource {
 public:
  CellSource() {
    grid.Resize(4, 1);
    grid.Set(3, 0, true);
  }
  TileGrid grid;
  const TileGrid& tileGrid() const override { return grid; }
  unsigned tileGridVersion() const override { return 1; }
};

// Every kind of change to a built layer reaches its collider at the next step: through the
// setters, by direct writes to the layer's fields, by destroying the layer (the collider
// goes back to its own cells) and by a tile source added beside it.
TEST_F(PhysicsFixture, TileLayerChangesReachTheColliderAtTheNextStep) {
  struct Case {
    const char* what;
    std::function<void(Tilemap&)> change;
    Vec2 at;  // solid afterwards, empty before
  } cases[] = {
      {"a tile set", [](Tilemap& l) { l.SetTile(0, 0, 1); }, {0.5f, 0.5f}},
      {"cell size written",
       [](Tilemap& l) {
         l.tileSize = {2, 1};
       },
       {3.5f, 0.5f}},
      {"cells and width written",
       [](Tilemap& l) {
         l.tiles = {1, 1, 1};
         l.gridWidth = 3;
       },
       {2.5f, 0.5f}},
      {"layer destroyed", [this](Tilemap& l) { rt.Destroy(&l); }, {0.5f, 0.5f}},
      {"tile source added", [](Tilemap& l) { l.object().AddComponent<CellSource>(); }, {3.5f, 0.5f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Object* o = MakeTiles("Layer", Row(1));  // its own cells: (0, 0) alone
    auto* layer = o->AddComponent<Tilemap>();
    layer->Resize(2, 1);
    layer->SetTile(1, 0, 1);
    auto* probe = rt.CreateObject("Probe")->AddComponent<StepProbe>();
    Step();
    ASSERT_EQ(world->OverlapPoint(k.at), nullptr);
    ASSERT_NE(world->OverlapPoint({1.5f, 0.5f}), nullptr);
    Collider2D* seen = nullptr;
    probe->change = [&] { k.change(*layer); };
    probe->look = [&] { seen = world->OverlapPoint(k.at); };
    rt.RunFrames(1, 0.05);  // two steps
    EXPECT_EQ(seen, o->GetComponent<TilemapCollider2D>());
    rt.Destroy(o);
    rt.Destroy(&probe->object());
    Step();
  }
}

// A body's colliders are synced when something other than the body's own write-back moved
// them: a scale change must reach a collider on the body's object (which does not listen
// to its transform) and one on a child (which hears every write-back).
TEST_F(PhysicsFixture, BodyCollidersFollowScaleChangesWhileTheBodyMoves) {
  for (bool onChild : {false, true}) {
    SCOPED_TRACE(onChild ? "collider on a child" : "collider on the body's object");
    Object* body = rt.CreateObject("Body");
    body->transform().SetPosition({0, 10, 0});
    body->AddComponent<Rigidbody2D>()->gravityScale = 0;
    Object* holder = body;
    if (onChild) {
      holder = rt.CreateObject("Part");
      holder->SetParent(body, false);
    }
    holder->AddComponent<BoxCollider2D>()->size = {1, 1};
    body->GetComponent<Rigidbody2D>()->SetVelocity({1, 0});
    Step(10);  // written back every step
    const float x = body->transform().position().x;
    ASSERT_GT(x, 0.1f);
    EXPECT_EQ(world->OverlapPoint({x + 0.9f, 10}), nullptr);
    holder->transform().SetLocalScale(4);
    Step();
    const float now = body->transform().position().x;
    EXPECT_NE(world->OverlapPoint({now + 1.8f, 10}), nullptr);
    rt.Destroy(body);
    Step();
  }
}

// Tiles edited while the layer is off are read when it comes back on.
TEST_F(PhysicsFixture, TileLayerEditedWhileDisabledUsesItsNewCells) {
  Object* o = rt.CreateObject("Layer");
  auto* layer = o->AddComponent<Tilemap>();
  layer->Resize(6, 1);
  layer->SetTile(0, 0, 1);
  auto* c = o->AddComponent<TilemapCollider2D>();
  Step();
  ASSERT_NE(world->OverlapPoint({0.5f, 0.5f}), nullptr);
  c->SetEnabled(false);
  Step();
  layer->SetTile(0, 0, 0);
  layer->SetTile(5, 0, 1);
  Step(2);
  EXPECT_EQ(world->OverlapPoint({5.5f, 0.5f}), nullptr);
  c->SetEnabled(true);
  Step();
  EXPECT_EQ(world->OverlapPoint({0.5f, 0.5f}), nullptr);
  EXPECT_EQ(world->OverlapPoint({5.5f, 0.5f}), c);
  EXPECT_EQ(c->boxCount(), 1);
}

// Destroy(collider) from FixedUpdate takes it out of the world at that step's sync, long
// before the end-of-frame flush: a box resting on it falls through both steps of the frame.
class DestroyAtFirstStep : public Component {
 public:
  Collider2D* target = nullptr;
  void FixedUpdate() override {
    if (target) runtime().Destroy(target);
    target = nullptr;
  }
};

TEST_F(PhysicsFixture, ColliderDestroyedInAStepLeavesTheWorldAtThatStep) {
  Object* block = MakeBox("Block", {0, 0}, {4, 1});
  Object* box = MakeBox("Box", {0, 2}, {0.5f, 0.5f}, true);
  Step(60);
  auto* rb = box->GetComponent<Rigidbody2D>();
  ASSERT_NEAR(rb->velocity().y, 0, 0.01f);  // resting
  rt.CreateObject("Probe")->AddComponent<DestroyAtFirstStep>()->target = block->GetComponent<BoxCollider2D>();
  rt.RunFrames(1, 0.05);               // two steps in one frame
  EXPECT_LT(rb->velocity().y, -0.3f);  // fell for both (one step: -0.196)
}

// Colliders leave the sync list and their slots with no trace: destroying one whose move is
// pending, and others in an order that moves the last one into freed slots, leaves the rest
// following their transforms.
TEST_F(PhysicsFixture, DestroyedCollidersLeaveNoStaleEntries) {
  Object* a = MakeBox("A", {0, 0}, {1, 1});
  Object* b = MakeBox("B", {10, 0}, {1, 1});
  Object* c = MakeBox("C", {20, 0}, {1, 1});
  Object* d = MakeBox("D", {30, 0}, {1, 1});
  Step();
  a->transform().SetPosition({0, 5, 0});  // queued, then gone before the next step
  rt.Destroy(a);
  Step();         // the flush runs at the end of this frame
  rt.Destroy(d);  // took a's slot
  Step();
  for (Object* o : {b, c}) {
    Vec3 p = o->transform().position();
    o->transform().SetPosition({p.x, 40, 0});
  }
  Step();
  EXPECT_EQ(world->OverlapPoint({0, 5}), nullptr);
  EXPECT_EQ(world->OverlapPoint({30, 0}), nullptr);
  EXPECT_EQ(world->OverlapPoint({10, 40}), b->GetComponent<BoxCollider2D>());
  EXPECT_EQ(world->OverlapPoint({20, 40}), c->GetComponent<BoxCollider2D>());
  EXPECT_EQ(world->OverlapPoint({10, 0}), nullptr);
}

}  // namespace
}  // namespace phys_test
