// The tile grid as physics and game code read it, and tileset cutting.
#include "render_fixture.hpp"

using namespace eng;

namespace {

using TilemapTest = rtest::RenderTest;

TEST_F(TilemapTest, RowsAreGivenTopFirstAndReadFromTheBottom) {
  Object* o = rt.CreateObject("Ground");
  auto* m = o->AddComponent<Tilemap>();
  m->SetTiles(3, 2,
              {1, 0, 2,  //
               3, 4, 0});
  struct Case {
    int x, y, id;
  };
  const Case cases[] = {{0, 0, 3}, {1, 0, 4},  {2, 0, 0}, {0, 1, 1}, {1, 1, 0},
                        {2, 1, 2}, {-1, 0, 0}, {3, 0, 0}, {0, 2, 0}, {0, -1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(m->TileAt(c.x, c.y), c.id) << c.x << "," << c.y;
    EXPECT_EQ(m->IsSolid(c.x, c.y), c.id != 0) << c.x << "," << c.y;
  }
  EXPECT_EQ(m->width(), 3);
  EXPECT_EQ(m->height(), 2);
}

TEST_F(TilemapTest, FlipFlagsAreNotPartOfTheId) {
  Object* o = rt.CreateObject("Layer");
  auto* m = o->AddComponent<Tilemap>();
  m->Resize(2, 1);
  m->SetTile(1, 0, 7u | Tilemap::kFlipH | Tilemap::kFlipD);
  EXPECT_EQ(m->TileAt(1, 0), 7);
  EXPECT_EQ(m->RawAt(1, 0), 7u | Tilemap::kFlipH | Tilemap::kFlipD);
  EXPECT_TRUE(m->IsSolid(1, 0));
  EXPECT_FALSE(m->IsSolid(0, 0));
}

TEST_F(TilemapTest, GeometryComesFromTheTransform) {
  Object* o = rt.CreateObject("Layer");
  o->transform().SetPosition({-4, 2, 0});
  o->transform().SetLocalScale({2, 0.5f, 1});
  auto* m = o->AddComponent<Tilemap>();
  m->tileSize = {0.5f, 1};
  m->Resize(4, 3);
  EXPECT_EQ(m->origin(), (Vec2{-4, 2}));
  EXPECT_EQ(m->cellSize(), (Vec2{1, 0.5f}));
  EXPECT_EQ(m->bounds(), (Rect{-4, 2, 4, 1.5f}));
}

TEST_F(TilemapTest, EveryChangeBumpsTheVersionAndShortDataIsPadded) {
  Object* o = rt.CreateObject("Layer");
  auto* m = o->AddComponent<Tilemap>();
  unsigned v0 = m->version();
  m->SetTiles(2, 2, {5});  // only the top-left cell given
  unsigned v1 = m->version();
  EXPECT_GT(v1, v0);
  EXPECT_EQ(m->TileAt(0, 1), 5);
  EXPECT_EQ(m->TileAt(1, 0), 0);
  m->SetTile(1, 0, 2);
  EXPECT_GT(m->version(), v1);
  EXPECT_EQ(m->TileAt(1, 0), 2);
  unsigned v2 = m->version();
  m->SetTile(9, 9, 2);  // outside: no change
  EXPECT_EQ(m->version(), v2);
  m->Resize(1, 1);
  EXPECT_GT(m->version(), v2);
  EXPECT_EQ(m->TileAt(0, 0), 0);

  // Fields set straight (as a loaded layer is) with fewer ids than cells read as empty.
  m->gridWidth = 3;
  m->gridHeight = 1;
  m->tiles = {1};
  EXPECT_EQ(m->TileAt(0, 0), 1);
  EXPECT_EQ(m->TileAt(2, 0), 0);
}

TEST(Tileset, CutsWithMarginSpacingAndFirstGid) {
  // 3 x 2 tiles of 16 px, 1 px margin, 2 px spacing: 1 + 3*16 + 2*2 + 1 = 54 px wide.
  auto ts = Tileset::Make(Texture::Solid(54, 36, 0, 0, 0), 16, 16, 10, 1, 2);
  EXPECT_EQ(ts->columnCount(), 3);
  EXPECT_EQ(ts->count(), 6);
  struct Case {
    int gid;
    bool ok;
    int x, y;
  };
  const Case cases[] = {{10, true, 1, 1}, {12, true, 37, 1}, {14, true, 19, 19}, {15, true, 37, 19},
                        {9, false, 0, 0}, {16, false, 0, 0}, {0, false, 0, 0}};
  for (const auto& c : cases) {
    SDL_Rect r{};
    EXPECT_EQ(ts->SourceRect(c.gid, r), c.ok) << c.gid;
    if (!c.ok) continue;
    EXPECT_EQ(r.x, c.x) << c.gid;
    EXPECT_EQ(r.y, c.y) << c.gid;
    EXPECT_EQ(r.w, 16);
    EXPECT_EQ(r.h, 16);
  }
  // Authored counts win over the texture's size.
  ts->columns = 2;
  ts->tileCount = 3;
  SDL_Rect r{};
  EXPECT_TRUE(ts->SourceRect(12, r));
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.y, 19);
  EXPECT_FALSE(ts->SourceRect(13, r));
}

TEST_F(TilemapTest, EachIdFindsItsTileset) {
  Object* o = rt.CreateObject("Layer");
  auto* m = o->AddComponent<Tilemap>();
  auto a = Tileset::Make(Texture::Solid(32, 16, 0, 0, 0), 16, 16, 1);  // ids 1, 2
  auto b = Tileset::Make(Texture::Solid(16, 16, 0, 0, 0), 16, 16, 3);  // id 3
  m->tilesets = {b, a};
  EXPECT_EQ(m->TilesetFor(1), a.get());
  EXPECT_EQ(m->TilesetFor(2), a.get());
  EXPECT_EQ(m->TilesetFor(3), b.get());
  EXPECT_EQ(m->TilesetFor(4), nullptr);
}

// A Tiled map numbers its tilesets itself (and renumbers them on save): ids written with
// the map's first ids are moved to the tilesets' own when the layer is created.
TEST_F(TilemapTest, MapNumberingIsRewrittenToTheTilesetsOwn) {
  auto ground = Tileset::Make(Texture::Solid(200, 100, 0, 255, 0), 100, 100, 1);  // ids 1, 2
  auto red = Tileset::Make(Texture::Solid(100, 100, 255, 0, 0), 100, 100, 11);    // id 11
  rt.BeginBatch();
  auto* m = rt.CreateObject("layer")->AddComponent<Tilemap>();
  m->tilesets = {ground, red};
  m->firstgids = {1, 3};  // as saved by the editor: ground 1-2, red 3
  m->SetTiles(4, 1, {2, 3, 0, 3u | 0x80000000u});
  rt.EndBatch();
  EXPECT_EQ(m->tiles, (std::vector<uint32_t>{2, 11, 0, 11u | 0x80000000u}));
  EXPECT_EQ(m->TilesetFor(11), red.get());
  EXPECT_TRUE(m->firstgids.empty());
}

}  // namespace
