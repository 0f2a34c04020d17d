#include <vector>

#include "engine/physics/tile_runs.hpp"
#include "engine/physics/tile_source.hpp"
#include "engine/render/tilemap.hpp"
#include "physics_fixture.hpp"

namespace phys_test {

namespace {

TileGrid FromRows(std::vector<std::string> rowsTopFirst) {
  TileGrid g;
  g.Resize(static_cast<int>(rowsTopFirst[0].size()), static_cast<int>(rowsTopFirst.size()));
  for (int r = 0; r < g.height; ++r)
    for (int x = 0; x < g.width; ++x)
      g.Set(x, g.height - 1 - r, rowsTopFirst[static_cast<size_t>(r)][static_cast<size_t>(x)] == '#');
  return g;
}

using C = TileRuns::Cells;

}  // namespace
}  // namespace phys_test

namespace eng {
void PrintTo(const TileRuns::Cells& c, std::ostream* os) {
  *os << "[" << c.x0 << "," << c.x1 << ")x[" << c.y0 << "," << c.y1 << ")";
}
}  // namespace eng

namespace phys_test {
namespace {

struct MergeCase {
  const char* name;
  std::vector<std::string> rows;  // top row first
  std::vector<C> expected;
};

}  // namespace

TEST(TileRuns, MergesRowRunsAndStacksEqualRuns) {
  const std::vector<MergeCase> cases = {
      {"empty", {"....", "...."}, {}},
      {"one run", {"....", ".###"}, {{1, 0, 4, 1}}},
      {"two runs in a row", {"##.##"}, {{0, 0, 2, 1}, {3, 0, 5, 1}}},
      {"equal runs stack", {".##.", ".##.", ".##."}, {{1, 0, 3, 3}}},
      // A wider run below a narrower one stays separate: each top surface is one edge.
      {"step", {"##..", "####"}, {{0, 0, 4, 1}, {0, 1, 2, 2}}},
      {"gap between stacks", {"#..", "...", "#.."}, {{0, 0, 1, 1}, {0, 2, 1, 3}}},
      {"diagonal", {".#", "#."}, {{0, 0, 1, 1}, {1, 1, 2, 2}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TileRuns::Merge(FromRows(c.rows)), c.expected) << c.name;
  }
}

TEST_F(PhysicsFixture, FallingBodyLandsOnTileLayerMadeOfOneBody) {
  // Two rows, the lower one with holes: 2 rows of runs, all on one static body.
  TileGrid g = FromRows({"##########", "##.###.###"});
  Object* tiles = MakeTiles("Ground", g, {-5, -2});
  Object* box = MakeBox("Box", {0.3f, 3}, {0.8f, 0.8f}, true);
  Step(150);
  EXPECT_EQ(tiles->GetComponent<TilemapCollider2D>()->boxCount(), 4);
  // Top of the layer is y = 0; the box's half height is 0.4.
  EXPECT_NEAR(Y(box), 0.4f, 0.03f);
  EXPECT_NEAR(box->GetComponent<Rigidbody2D>()->velocity().y, 0.0f, 0.05f);
  EXPECT_EQ(world->bodyCount(), 2);
}

namespace {

// Drives its body like the game's runner: horizontal velocity overwritten every step.
class ConstantRunner : public Component {
 public:
  float speed = 15;
  std::vector<float> xs, ys;
  void FixedUpdate() override {
    auto* rb = GetComponent<Rigidbody2D>();
    xs.push_back(transform().position().x);
    ys.push_back(transform().position().y);
    rb->SetVelocity({speed, rb->velocity().y});
  }
};

}  // namespace

TEST_F(PhysicsFixture, BoxRunsAcross2000TilesWithoutSnagging) {
  constexpr int kTiles = 2000;
  TileGrid g;
  g.Resize(kTiles, 2);
  for (int x = 0; x < kTiles; ++x) {
    g.Set(x, 1, true);
    g.Set(x, 0, x % 7 != 3);  // uneven lower row, so the layer is more than one box
  }
  MakeTiles("Floor", g, {0, -2});
  Object* box = MakeBox("Runner", {2, 0.45f}, {0.9f, 0.9f}, true);
  box->GetComponent<BoxCollider2D>()->friction = 0;  // the runner's own material: no drag
  auto* run = box->AddComponent<ConstantRunner>();
  Step(20);  // settle onto the floor
  size_t start = run->xs.size();
  const float dt = rt.time().fixedDeltaTime();
  while (box->transform().position().x < kTiles - 5 && run->xs.size() < 20000) Step();
  ASSERT_GT(box->transform().position().x, kTiles - 5);
  float slowest = 1e9f, lowest = 1e9f, highest = -1e9f;
  for (size_t i = start + 1; i < run->xs.size(); ++i) {
    slowest = std::min(slowest, (run->xs[i] - run->xs[i - 1]) / dt);
    lowest = std::min(lowest, run->ys[i]);
    highest = std::max(highest, run->ys[i]);
  }
  EXPECT_GE(slowest, 0.99f * run->speed);
  EXPECT_NEAR(lowest, 0.45f, 0.03f);
  EXPECT_NEAR(highest, 0.45f, 0.03f);
}

namespace {

// A tile layer stand-in: cells that change at run time.
class TestTiles : public Component, public ITileSource {
 public:
  TileGrid grid;
  unsigned version = 1;
  const TileGrid& tileGrid() const override { return grid; }
  unsigned tileGridVersion() const override { return version; }
};

}  // namespace

TEST_F(PhysicsFixture, TileColliderFollowsItsSourceWhenCellsChange) {
  Object* layer = rt.CreateObject("Layer");
  auto* src = layer->AddComponent<TestTiles>();
  src->grid = Row(3);
  src->grid.cellSize = {2, 1};
  src->grid.origin = {-3, -1};
  auto* coll = layer->AddComponent<TilemapCollider2D>();
  Step();
  EXPECT_EQ(world->OverlapPoint({2.5f, -0.5f}), coll);
  EXPECT_EQ(world->OverlapPoint({3.5f, -0.5f}), nullptr);

  Object* box = MakeBox("Box", {0, 2}, {0.5f, 0.5f}, true);
  src->grid.Set(1, 0, false);  // hole under the box
  ++src->version;
  Step(100);
  EXPECT_LT(Y(box), -2.0f);
  EXPECT_EQ(coll->boxCount(), 2);
}

TEST_F(PhysicsFixture, TileLayerTakesItsObjectsScale) {
  Object* tiles = MakeTiles("Tiles", Row(2), {0, 0});
  tiles->transform().SetLocalScale(2.0f);
  Step();
  auto* coll = tiles->GetComponent<TilemapCollider2D>();
  EXPECT_EQ(world->OverlapPoint({3.9f, 1.9f}), coll);
  EXPECT_EQ(world->OverlapPoint({4.1f, 1.0f}), nullptr);
}

TEST_F(PhysicsFixture, TileLayerComponentFeedsItsCollider) {
  Object* o = rt.CreateObject("RedTiles");
  o->transform().SetPosition({10, 0, 0});
  auto* layer = o->AddComponent<Tilemap>();
  layer->tileSize = {2, 1};
  layer->SetTiles(3, 2,
                  {0, 0, 7,    // top row
                   5, 0, 5});  // bottom row
  auto* coll = o->AddComponent<TilemapCollider2D>();
  Step();
  EXPECT_EQ(world->OverlapPoint({11, 0.5f}), coll);
  EXPECT_EQ(world->OverlapPoint({13, 0.5f}), nullptr);
  EXPECT_EQ(world->OverlapPoint({15, 1.5f}), coll);
  EXPECT_EQ(world->OverlapPoint({11, 1.5f}), nullptr);

  layer->SetTile(1, 0, 3);
  Step();
  EXPECT_EQ(world->OverlapPoint({13, 0.5f}), coll);
  EXPECT_EQ(coll->boxCount(), 2);  // bottom row is one run now, plus the top cell
}

}  // namespace phys_test
