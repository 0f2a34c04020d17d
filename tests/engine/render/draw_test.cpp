// Pixels drawn by the render system into a software canvas. The canvas is 192x108 with
// the default camera half height 5.4, so a world unit is 10 px and the origin lies at
// pixel (96, 54); a 100 px texture is one unit wide.
#include <SDL_image.h>

#include "render_fixture.hpp"

using namespace eng;
using rtest::Canvas;
using rtest::Near;

namespace {

class DrawTest : public rtest::RenderTest {
 protected:
  DrawTest() : canvas(192, 108) {}
  // A 200x100 px picture: left half red, right half green (2 x 1 units).
  std::shared_ptr<Texture> HalvesTexture() {
    auto t = Texture::Solid(200, 100, 255, 0, 0);
    SDL_Rect right{100, 0, 100, 100};
    SDL_FillRect(t->surface(), &right, SDL_MapRGBA(t->surface()->format, 0, 255, 0, 255));
    return t;
  }
  Canvas canvas;
};

TEST_F(DrawTest, SpriteCoversItsRectAndBackgroundIsTheCameraColour) {
  auto* cam = AddCamera();
  cam->backgroundColor = {0, 0, 1, 1};
  AddSprite({0, 0, 0}, 200, 100, 255, 0, 0);  // 20 x 10 px centred: x 86..106, y 49..59
  canvas.Draw(*rs);
  EXPECT_TRUE(Near(canvas.At(96, 54), 255, 0, 0));
  EXPECT_TRUE(Near(canvas.At(87, 50), 255, 0, 0));
  EXPECT_TRUE(Near(canvas.At(105, 58), 255, 0, 0));
  EXPECT_TRUE(Near(canvas.At(84, 54), 0, 0, 255));
  EXPECT_TRUE(Near(canvas.At(108, 54), 0, 0, 255));
  EXPECT_TRUE(Near(canvas.At(96, 47), 0, 0, 255));
  EXPECT_TRUE(Near(canvas.At(0, 0), 0, 0, 255));
}

TEST_F(DrawTest, WorldYGrowsUpAndCameraPositionShiftsTheView) {
  AddCamera(1, 0);
  AddSprite({1, 2, 0}, 100, 100, 255, 255, 255);  // above the camera centre by 2 units
  canvas.Draw(*rs);
  EXPECT_TRUE(Near(canvas.At(96, 34), 255, 255, 255));
  EXPECT_TRUE(Near(canvas.At(96, 74), 0, 0, 0));
}

TEST_F(DrawTest, GhostAlphaBlendsWithTheBackground) {
  auto* cam = AddCamera();
  cam->backgroundColor = {0, 0, 1, 1};
  auto* s = AddSprite({0, 0, 0}, 100, 100, 255, 0, 0);
  s->color = {1, 0, 0, 0.4f};
  canvas.Draw(*rs);
  // 0.4 * 255 = 102 red over 0.6 * 255 = 153 blue
  EXPECT_TRUE(Near(canvas.At(96, 54), 102, 0, 153));
}

TEST_F(DrawTest, ColourAndMaterialTintMultiply) {
  struct Case {
    Color color, material, bg;
    int r, g, b;
  };
  const Case cases[] = {
      {{1, 1, 0, 1}, {0, 1, 1, 1}, {0, 0, 0, 1}, 0, 255, 0},
      {{1, 1, 1, 1}, {1, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 255, 128, 128},
      // alpha of both multiplies: 0.5 * 0.8 = 0.4 over white
      {{0, 0, 1, 0.5f}, {1, 1, 1, 0.8f}, {1, 1, 1, 1}, 153, 153, 255},
  };
  auto* cam = AddCamera();
  auto* s = AddSprite({0, 0, 0}, 100, 100, 255, 255, 255);
  for (const auto& c : cases) {
    cam->backgroundColor = c.bg;
    s->color = c.color;
    s->SetMaterialColor(c.material);
    canvas.Draw(*rs);
    EXPECT_TRUE(Near(canvas.At(96, 54), c.r, c.g, c.b)) << c.r << "," << c.g << "," << c.b;
  }
}

TEST_F(DrawTest, SortingOrderThenDepthThenCreationDecidesWhatIsOnTop) {
  struct Case {
    int orderA, orderB;
    float zA, zB;
    bool aOnTop;
  };
  // A is made before B.
  const Case cases[] = {
      {1, 0, 0, 0, true},                                               // higher order on top although made first
      {0, 1, 0, 0, false},  {-5, -6, 0, 0, true}, {0, 0, 0, 0, false},  // same order and depth: the later one on top
      {0, 0, -1, 0, true},                                              // nearer the camera (smaller z) on top
      {0, 0, 0, -1, false}, {2, 1, 5, -5, true},                        // order wins over depth
  };
  AddCamera();
  auto* a = AddSprite({0, 0, 0}, 100, 100, 255, 0, 0, "A");
  auto* b = AddSprite({0, 0, 0}, 100, 100, 0, 255, 0, "B");
  for (const auto& c : cases) {
    a->sortingOrder = c.orderA;
    b->sortingOrder = c.orderB;
    a->transform().SetPosition({0, 0, c.zA});
    b->transform().SetPosition({0, 0, c.zB});
    canvas.Draw(*rs);
    if (c.aOnTop)
      EXPECT_TRUE(Near(canvas.At(96, 54), 255, 0, 0)) << c.orderA << " " << c.orderB << " " << c.zA << " " << c.zB;
    else EXPECT_TRUE(Near(canvas.At(96, 54), 0, 255, 0)) << c.orderA << " " << c.orderB << " " << c.zA << " " << c.zB;
  }
}

TEST_F(DrawTest, FlipAndNegativeScaleMirrorAboutThePivot) {
  struct Case {
    bool flipX;
    float pivotX, scaleX;
    int leftX, rightX;  // probe columns expected red and green
  };
  // Position at x 96. Pivot 0.5: picture 86..106. Pivot 0: 96..116, flipped 76..96.
  const Case cases[] = {
      {false, 0.5f, 1, 90, 102},  {true, 0.5f, 1, 102, 90},
      {false, 0.5f, -1, 102, 90}, {true, 0.5f, -1, 90, 102},  // flip and negative scale cancel
      {false, 0.0f, 1, 100, 112}, {true, 0.0f, 1, 92, 80},
  };
  AddCamera();
  Object* o = rt.CreateObject("Halves");
  auto* s = o->AddComponent<SpriteRenderer>();
  s->sprite = Sprite::Whole(HalvesTexture());
  for (const auto& c : cases) {
    s->flipX = c.flipX;
    s->sprite->pivot = {c.pivotX, 0.5f};
    o->transform().SetLocalScale({c.scaleX, 1, 1});
    canvas.Draw(*rs);
    EXPECT_TRUE(Near(canvas.At(c.leftX, 54), 255, 0, 0)) << c.flipX << " " << c.pivotX << " " << c.scaleX;
    EXPECT_TRUE(Near(canvas.At(c.rightX, 54), 0, 255, 0)) << c.flipX << " " << c.pivotX << " " << c.scaleX;
  }
}

TEST_F(DrawTest, FlipYMirrorsVertically) {
  AddCamera();
  auto t = Texture::Solid(100, 200, 255, 0, 0);  // top half red, bottom half green
  SDL_Rect bottom{0, 100, 100, 100};
  SDL_FillRect(t->surface(), &bottom, SDL_MapRGBA(t->surface()->format, 0, 255, 0, 255));
  Object* o = rt.CreateObject("Tall");
  auto* s = o->AddComponent<SpriteRenderer>();
  s->sprite = Sprite::Whole(t);
  canvas.Draw(*rs);
  EXPECT_TRUE(Near(canvas.At(96, 48), 255, 0, 0));
  EXPECT_TRUE(Near(canvas.At(96, 60), 0, 255, 0));
  s->flipY = true;
  canvas.Draw(*rs);
  EXPECT_TRUE(Near(canvas.At(96, 48), 0, 255, 0));
  EXPECT_TRUE(Near(canvas.At(96, 60), 255, 0, 0));
}

TEST_F(DrawTest, RotationTurnsCounterClockwiseAboutThePivotAndScaleGrows) {
  AddCamera();
  Object* o = rt.CreateObject("Bar");
  auto* s = o->AddComponent<SpriteRenderer>();
  s->sprite = Sprite::Whole(HalvesTexture());  // red left, green right
  o->transform().SetRotation(90);
  canvas.Draw(*rs);
  // A quarter turn counter-clockwise: the left (red) end points down, green up; 10 px wide.
  EXPECT_TRUE(Near(canvas.At(96, 60), 255, 0, 0));
  EXPECT_TRUE(Near(canvas.At(96, 48), 0, 255, 0));
  EXPECT_TRUE(Near(canvas.At(89, 54), 0, 0, 0));
  EXPECT_TRUE(Near(canvas.At(103, 54), 0, 0, 0));

  o->transform().SetRotation(0);
  o->transform().SetLocalScale(2);  // 40 x 20 px: x 76..116
  canvas.Draw(*rs);
  EXPECT_TRUE(Near(canvas.At(78, 46), 255, 0, 0));
  EXPECT_TRUE(Near(canvas.At(114, 62), 0, 255, 0));
}

TEST_F(DrawTest, SubRectOfASheetAndSizeOverride) {
  AddCamera();
  auto sheet = HalvesTexture();
  Object* o = rt.CreateObject("Frame");
  auto* s = o->AddComponent<SpriteRenderer>();
  s->sprite = Sprite::Part(sheet, Rect{100, 0, 100, 100});  // the green half only
  canvas.Draw(*rs);
  EXPECT_TRUE(Near(canvas.At(92, 54), 0, 255, 0));
  EXPECT_TRUE(Near(canvas.At(100, 54), 0, 255, 0));
  EXPECT_TRUE(Near(canvas.At(103, 54), 0, 0, 0));
  s->size = {3, 1};  // stretched to 30 px
  canvas.Draw(*rs);
  EXPECT_TRUE(Near(canvas.At(83, 54), 0, 255, 0));
  EXPECT_TRUE(Near(canvas.At(109, 54), 0, 255, 0));
}

TEST_F(DrawTest, HiddenRenderersDrawNothing) {
  AddCamera();
  auto* disabled = AddSprite({-3, 0, 0}, 100, 100, 255, 0, 0);
  disabled->SetEnabled(false);
  auto* inactive = AddSprite({-1, 0, 0}, 100, 100, 255, 0, 0);
  inactive->object().SetActive(false);
  auto* empty = AddSprite({1, 0, 0}, 100, 100, 255, 0, 0);
  empty->sprite = nullptr;
  auto* clear = AddSprite({3, 0, 0}, 100, 100, 255, 0, 0);
  clear->color.a = 0;
  Object* parent = rt.CreateObject("Parent");
  auto* child = AddSprite({5, 0, 0}, 100, 100, 255, 0, 0);
  child->object().SetParent(parent);
  parent->SetActive(false);
  canvas.Draw(*rs);
  for (int x : {66, 86, 106, 126, 146}) EXPECT_TRUE(Near(canvas.At(x, 54), 0, 0, 0)) << x;

  // Back on: drawn again.
  disabled->SetEnabled(true);
  parent->SetActive(true);
  canvas.Draw(*rs);
  EXPECT_TRUE(Near(canvas.At(66, 54), 255, 0, 0));
  EXPECT_TRUE(Near(canvas.At(146, 54), 255, 0, 0));
}

TEST_F(DrawTest, DestroyedRendererIsNoLongerDrawn) {
  AddCamera();
  auto* s = AddSprite({0, 0, 0}, 100, 100, 255, 0, 0);
  rt.Destroy(&s->object());
  rt.Frame(1.0 / 60);
  canvas.Draw(*rs);
  EXPECT_TRUE(Near(canvas.At(96, 54), 0, 0, 0));
}

TEST_F(DrawTest, WithoutACameraOnlyClearsToBlack) {
  AddSprite({0, 0, 0}, 100, 100, 255, 0, 0);
  canvas.Draw(*rs);
  EXPECT_TRUE(Near(canvas.At(96, 54), 0, 0, 0));
}

// A software frame is not cleared under an opaque picture covering the whole screen; any
// gap, transparency or alpha shows the background, never the frame before.
TEST_F(DrawTest, OnlyAnOpaquePictureOverTheWholeScreenHidesTheBackground) {
  struct Case {
    const char* what;
    float x, alpha;
    bool clearCorner;  // top-left 20 px of the picture transparent
    int corner;        // red and green at (2, 2); blue is the background
    int middle;        // at (150, 100), under the picture
  };
  // A 200x110 px white picture at 10 px per unit: 20 x 11 units, wider than the view.
  const Case cases[] = {
      {"covers", 0, 1, false, 255, 255},
      {"moved right", 5, 1, false, 0, 255},
      {"half alpha", 0, 0.5f, false, 128, 128},
      {"clear corner", 0, 1, true, 0, 255},
  };
  auto* cam = AddCamera();
  cam->backgroundColor = {0, 0, 1, 1};
  for (const Case& c : cases) {
    auto t = Texture::Solid(200, 110, 255, 255, 255);
    if (c.clearCorner) {
      SDL_Rect corner{0, 0, 20, 20};
      SDL_FillRect(t->surface(), &corner, SDL_MapRGBA(t->surface()->format, 0, 0, 0, 0));
    }
    Object* o = rt.CreateObject(c.what);
    o->transform().SetPosition({c.x, 0, 0});
    auto* sky = o->AddComponent<SpriteRenderer>();
    sky->sprite = Sprite::Whole(t, 10);
    sky->color.a = c.alpha;
    sky->sortingOrder = -100;
    canvas.Fill(0, 255, 0);
    canvas.Draw(*rs);
    EXPECT_TRUE(Near(canvas.At(2, 2), c.corner, c.corner, 255)) << c.what;
    EXPECT_TRUE(Near(canvas.At(150, 100), c.middle, c.middle, 255)) << c.what;
    o->SetActive(false);
  }
}

// Tile layers: 10 px tiles in a 20x10 px sheet, gid 1 red, gid 2 green; one world unit per
// cell, so each cell is 10 px.
class TileDrawTest : public DrawTest {
 protected:
  Tilemap* AddLayer(Vec3 pos, int w, int h, std::vector<uint32_t> rows, std::shared_ptr<Texture> sheet) {
    Object* o = rt.CreateObject("Layer");
    o->transform().SetPosition(pos);
    auto* m = o->AddComponent<Tilemap>();
    m->tilesets.push_back(Tileset::Make(std::move(sheet), 10, 10));
    m->SetTiles(w, h, std::move(rows));
    return m;
  }
  std::shared_ptr<Texture> RedGreenSheet() {
    auto t = Texture::Solid(20, 10, 255, 0, 0);
    SDL_Rect right{10, 0, 10, 10};
    SDL_FillRect(t->surface(), &right, SDL_MapRGBA(t->surface()->format, 0, 255, 0, 255));
    return t;
  }
};

TEST_F(TileDrawTest, CellsLieUpFromTheOriginAndEmptyCellsShowTheBackground) {
  AddCamera();
  // Top row first: bottom row is "2 1 0".
  AddLayer({0, 0, 0}, 3, 2, {1, 0, 2, 2, 1, 0}, RedGreenSheet());
  canvas.Draw(*rs);
  auto cell = [&](int x, int y) { return canvas.At(96 + 10 * x + 5, 54 - 10 * y - 5); };
  EXPECT_TRUE(Near(cell(0, 0), 0, 255, 0));
  EXPECT_TRUE(Near(cell(1, 0), 255, 0, 0));
  EXPECT_TRUE(Near(cell(2, 0), 0, 0, 0));
  EXPECT_TRUE(Near(cell(0, 1), 255, 0, 0));
  EXPECT_TRUE(Near(cell(1, 1), 0, 0, 0));
  EXPECT_TRUE(Near(cell(2, 1), 0, 255, 0));
  // Neighbouring tiles meet without a gap.
  EXPECT_TRUE(Near(canvas.At(105, 49), 0, 255, 0));
  EXPECT_TRUE(Near(canvas.At(106, 49), 255, 0, 0));
}

TEST_F(TileDrawTest, LayerColourTintsEveryTileAndSortsWithSprites) {
  auto* cam = AddCamera();
  cam->backgroundColor = {0, 0, 1, 1};
  auto* m = AddLayer({0, 0, 0}, 2, 1, {1, 1}, Texture::Solid(20, 10, 255, 255, 255));
  m->color = {1, 0, 0, 0.4f};
  canvas.Draw(*rs);
  EXPECT_TRUE(Near(canvas.At(101, 49), 102, 0, 153));
  EXPECT_TRUE(Near(canvas.At(111, 49), 102, 0, 153));

  // A sprite over the first cell: on top at a higher order, under it at a lower one.
  m->color = Color::White();
  auto* s = AddSprite({0.5f, 0.5f, 0}, 100, 100, 0, 255, 0);
  s->sortingOrder = 1;
  canvas.Draw(*rs);
  EXPECT_TRUE(Near(canvas.At(101, 49), 0, 255, 0));
  s->sortingOrder = -1;
  canvas.Draw(*rs);
  EXPECT_TRUE(Near(canvas.At(101, 49), 255, 255, 255));
}

TEST_F(TileDrawTest, FlipFlagsTurnTheTileAsTiledDoes) {
  // One tile whose top-right quadrant is red, the rest white.
  auto sheet = Texture::Solid(10, 10, 255, 255, 255);
  SDL_Rect tr{5, 0, 5, 5};
  SDL_FillRect(sheet->surface(), &tr, SDL_MapRGBA(sheet->surface()->format, 255, 0, 0, 255));
  enum Quad { TL, TR, BL, BR };
  struct Case {
    uint32_t flags;
    Quad red;
  };
  const Case cases[] = {
      {0, TR},
      {Tilemap::kFlipH, TL},
      {Tilemap::kFlipV, BR},
      {Tilemap::kFlipH | Tilemap::kFlipV, BL},
      {Tilemap::kFlipD, BL},                                      // transpose
      {Tilemap::kFlipD | Tilemap::kFlipH, BR},                    // quarter turn clockwise
      {Tilemap::kFlipD | Tilemap::kFlipV, TL},                    // quarter turn anticlockwise
      {Tilemap::kFlipD | Tilemap::kFlipH | Tilemap::kFlipV, TR},  // anti-transpose
  };
  AddCamera();
  auto* m = AddLayer({0, 0, 0}, 1, 1, {1}, sheet);
  const int px[4][2] = {{98, 46}, {103, 46}, {98, 51}, {103, 51}};
  for (const auto& c : cases) {
    m->SetTile(0, 0, 1u | c.flags);
    canvas.Draw(*rs);
    for (int q = 0; q < 4; ++q) {
      auto p = canvas.At(px[q][0], px[q][1]);
      if (q == c.red) EXPECT_TRUE(Near(p, 255, 0, 0)) << std::hex << c.flags << " quadrant " << q;
      else EXPECT_TRUE(Near(p, 255, 255, 255)) << std::hex << c.flags << " quadrant " << q;
    }
  }
}

TEST_F(TileDrawTest, ScaledLayerAndMultipleTilesets) {
  AddCamera();
  auto* m = AddLayer({-2, -1, 0}, 2, 1, {1, 101}, Texture::Solid(10, 10, 255, 0, 0));
  auto second = Tileset::Make(Texture::Solid(10, 10, 0, 0, 255), 10, 10, 101);
  m->tilesets.push_back(second);
  m->transform().SetLocalScale(2);  // cells of 2 units = 20 px; layer spans x 76..116, y 44..64
  canvas.Draw(*rs);
  EXPECT_TRUE(Near(canvas.At(78, 62), 255, 0, 0));
  EXPECT_TRUE(Near(canvas.At(94, 46), 255, 0, 0));
  EXPECT_TRUE(Near(canvas.At(98, 46), 0, 0, 255));
  EXPECT_TRUE(Near(canvas.At(114, 62), 0, 0, 255));
  EXPECT_TRUE(Near(canvas.At(118, 54), 0, 0, 0));
}

}  // namespace

namespace {

// A screen of another shape: the logical 192x108 letterboxed into 422x195 leaves bars of
// about 37 px at the left and right. They take the camera's letterbox colour (its
// background colour when none is set), with or without a sky covering the view.
TEST_F(DrawTest, BarsBesideALetterboxedScreenTakeTheLetterboxColour) {
  struct Case {
    const char* what;
    bool letterbox;  // a dark letterbox colour set
    bool sky;        // an opaque picture over the whole view
  };
  for (const Case c :
       {Case{"bars set, sky", true, true}, Case{"bars set, no sky", true, false}, Case{"unset, sky", false, true}}) {
    SCOPED_TRACE(c.what);
    Canvas wide(422, 195, 192, 108);
    auto* cam = AddCamera();
    cam->backgroundColor = {0.6f, 0.8f, 0.95f, 1};  // a light sky
    if (c.letterbox) cam->letterboxColor = {0.1f, 0.05f, 0.2f, 1};
    Object* o = rt.CreateObject("Sky");
    if (c.sky) {
      auto* sky = o->AddComponent<SpriteRenderer>();
      sky->sprite = Sprite::Whole(Texture::Solid(200, 110, 255, 255, 255), 10);
      sky->sortingOrder = -100;
    }
    wide.Fill(0, 255, 0);
    wide.Draw(*rs);
    if (c.letterbox) {
      EXPECT_TRUE(Near(wide.At(5, 97), 26, 13, 51));
      EXPECT_TRUE(Near(wide.At(416, 10), 26, 13, 51));
    } else {
      EXPECT_TRUE(Near(wide.At(5, 97), 153, 204, 242));
    }
    if (c.sky) EXPECT_TRUE(Near(wide.At(211, 97), 255, 255, 255));
    else EXPECT_TRUE(Near(wide.At(211, 97), 153, 204, 242));
    rt.Destroy(o);
    rt.Destroy(&cam->object());
    rt.Frame(0.01);
  }
}

}  // namespace
