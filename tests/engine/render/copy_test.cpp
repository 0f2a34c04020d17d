// Copies of pictures made for software renderers: exact pixel placement at a fractional
// scale, the copies kept per size, tint and renderer, and what is blended.
//
// The scaled canvas is 128x72 pixels showing 192x108 logical units (2/3 of a pixel each,
// as the headless platform draws 1920x1080 into 1280x720): a world unit is 10 units,
// 6.67 pixels, and the origin lies at pixel (64, 36).
#include <cstring>
#include <random>

#include "engine/render/draw_target.hpp"
#include "render_fixture.hpp"

using namespace eng;
using rtest::Canvas;
using rtest::Near;

namespace {

// A key for the whole of a w x h picture, copied at its own size.
CopyKey WholeKey(SDL_Renderer* r, int w, int h) {
  CopyKey key;
  key.renderer = r;
  key.src = {0, 0, w, h};
  key.w = w;
  key.h = h;
  return key;
}

class CopyTest : public rtest::RenderTest {
 protected:
  CopyTest() : scaled(128, 72, 192, 108) {}
  Canvas scaled;
};

TEST_F(CopyTest, CellsAndSpritesSideBySideMeetWithoutSeamsAtAFractionalScale) {
  AddCamera();
  Object* o = rt.CreateObject("Layer");
  auto* m = o->AddComponent<Tilemap>();
  m->tilesets.push_back(Tileset::Make(Texture::Solid(10, 10, 255, 0, 0), 10, 10));
  m->SetTiles(6, 1, {1, 1, 1, 1, 1, 1});  // world x 0..6, y 0..1: pixels 64..104, 29..36
  for (int i = 0; i < 6; ++i) AddSprite({0.5f + i, -1.5f, 0}, 100, 100, 0, 255, 0);  // y -2..-1: rows 43..49
  scaled.Draw(*rs);
  for (int x = 64; x < 104; ++x) {
    EXPECT_TRUE(Near(scaled.At(x, 32), 255, 0, 0)) << "cell column " << x;
    EXPECT_TRUE(Near(scaled.At(x, 46), 0, 255, 0)) << "sprite column " << x;
  }
  EXPECT_TRUE(Near(scaled.At(62, 32), 0, 0, 0));
  EXPECT_TRUE(Near(scaled.At(106, 46), 0, 0, 0));
}

TEST_F(CopyTest, LogicalRectsLandOnTheWantedPixels) {
  const SDL_Rect cases[] = {{0, 0, 5, 5}, {7, 3, 1, 1}, {-3, 10, 6, 2}, {33, 33, 67, 30}, {125, 60, 8, 12}};
  const DrawTarget target(scaled.renderer());
  ASSERT_TRUE(target.software());
  ASSERT_NEAR(target.scaleX(), 2.0f / 3.0f, 1e-6f);
  for (const SDL_Rect& px : cases) {
    SDL_SetRenderDrawColor(scaled.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(scaled.renderer());
    auto t = Texture::Solid(px.w, px.h, 255, 255, 255);
    const SDL_FRect dst = target.ToLogical(px);
    SDL_RenderCopyF(scaled.renderer(), t->For(scaled.renderer()), nullptr, &dst);
    SDL_RenderPresent(scaled.renderer());
    // The corners are painted, the pixels just outside each edge are not.
    const int x0 = std::max(0, px.x), y0 = std::max(0, px.y);
    const int x1 = px.x + px.w - 1, y1 = px.y + px.h - 1;
    struct Probe {
      int x, y, v;
    };
    const Probe probes[] = {{x0, y0, 255},     {x1, y0, 255},   {x0, y1, 255},     {x1, y1, 255},
                            {px.x - 1, y0, 0}, {x1 + 1, y0, 0}, {x0, px.y - 1, 0}, {x0, y1 + 1, 0}};
    for (const Probe& p : probes) {
      if (p.x < 0 || p.y < 0 || p.x >= 128 || p.y >= 72) continue;
      EXPECT_TRUE(Near(scaled.At(p.x, p.y), p.v, p.v, p.v))
          << "rect at " << px.x << "," << px.y << " pixel " << p.x << "," << p.y;
    }
  }
}

TEST_F(CopyTest, CopiesAreKeptPerSizeAndRendererAndGoWithTheRenderer) {
  AddCamera();
  auto* s = AddSprite({0, 0, 0}, 100, 100, 255, 0, 0);
  const auto tex = s->sprite->texture;
  {
    Canvas small(128, 72, 192, 108);
    small.Draw(*rs);
    small.Draw(*rs);
    EXPECT_EQ(tex->copyCount(), 1u);
    EXPECT_TRUE(Near(small.At(64, 36), 255, 0, 0));

    // Twice the size: a copy of its own, 13 or 14 px wide around x 64.
    s->transform().SetLocalScale(2);
    small.Draw(*rs);
    EXPECT_EQ(tex->copyCount(), 2u);
    EXPECT_TRUE(Near(small.At(58, 36), 255, 0, 0));
    EXPECT_TRUE(Near(small.At(70, 36), 255, 0, 0));
    EXPECT_TRUE(Near(small.At(55, 36), 0, 0, 0));
    s->transform().SetLocalScale(1);
    small.Draw(*rs);
    EXPECT_EQ(tex->copyCount(), 2u);
    EXPECT_TRUE(Near(small.At(58, 36), 0, 0, 0));

    // Another renderer makes its own, and takes it along when it goes.
    {
      Canvas other(128, 72, 192, 108);
      other.Draw(*rs);
      EXPECT_EQ(tex->copyCount(), 3u);
    }
    EXPECT_EQ(tex->copyCount(), 2u);

    // Changed pixels are copied again.
    SDL_FillRect(tex->surface(), nullptr, SDL_MapRGBA(tex->surface()->format, 0, 0, 255, 255));
    tex->MarkDirty();
    EXPECT_EQ(tex->copyCount(), 0u);
    small.Draw(*rs);
    EXPECT_TRUE(Near(small.At(64, 36), 0, 0, 255));
  }
  EXPECT_EQ(tex->copyCount(), 0u);
}

TEST_F(CopyTest, ASteadyTintIsBakedInAndAFadeIsNot) {
  AddCamera();
  auto* s = AddSprite({0, 0, 0}, 100, 100, 255, 255, 255);
  const auto tex = s->sprite->texture;
  s->color = {1, 0.5f, 0.5f, 1};
  for (int i = 0; i < 30; ++i) {
    scaled.Draw(*rs);
    ASSERT_TRUE(Near(scaled.At(64, 36), 255, 128, 128)) << "frame " << i;
  }
  EXPECT_EQ(tex->copyCount(), 2u);  // the untinted copy drew the first frames

  // Alpha changing every frame: SDL tints the untinted copy, no copy is made per frame.
  for (int i = 0; i < 30; ++i) {
    s->color.a = 1 - i / 60.0f;
    scaled.Draw(*rs);
  }
  EXPECT_EQ(tex->copyCount(), 2u);
  const int a = static_cast<int>(std::lround(s->color.a * 255));
  EXPECT_TRUE(Near(scaled.At(64, 36), a, 128 * a / 255, 128 * a / 255, 3));
}

TEST_F(CopyTest, OpaqueIsWorkedOutFromTheAlphaOfEveryPixel) {
  EXPECT_TRUE(Texture::Solid(8, 8, 10, 20, 30)->opaque());
  EXPECT_FALSE(Texture::Solid(8, 8, 10, 20, 30, 254)->opaque());
  auto t = Texture::Solid(8, 8, 10, 20, 30);
  ASSERT_TRUE(t->opaque());
  SDL_Rect one{7, 7, 1, 1};
  SDL_FillRect(t->surface(), &one, SDL_MapRGBA(t->surface()->format, 10, 20, 30, 0));
  t->MarkDirty();
  EXPECT_FALSE(t->opaque());
}

TEST_F(CopyTest, ClearEdgesAreCutAwayAndOpaquePartsAreCopiedNotBlended) {
  // 64x64 white: rows 0..31 clear, 32..47 half transparent, 48..63 opaque.
  auto t = Texture::Solid(64, 64, 255, 255, 255);
  SDL_Rect top{0, 0, 64, 32}, mid{0, 32, 64, 16};
  SDL_FillRect(t->surface(), &top, SDL_MapRGBA(t->surface()->format, 255, 255, 255, 0));
  SDL_FillRect(t->surface(), &mid, SDL_MapRGBA(t->surface()->format, 255, 255, 255, 128));
  Canvas c(64, 64);
  const DrawTarget target(c.renderer());
  CopyKey key = WholeKey(c.renderer(), 64, 64);
  bool tintAtDraw = true;
  const TextureCopy* copy = t->CopyFor(target, key, tintAtDraw);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(tintAtDraw);
  EXPECT_EQ(copy->box().y, 32);
  EXPECT_EQ(copy->box().h, 32);
  EXPECT_EQ(copy->box().w, 64);
  ASSERT_EQ(copy->pieces().size(), 2u);
  EXPECT_FALSE(copy->pieces()[0].opaque);
  EXPECT_EQ(copy->pieces()[0].rect.h, 16);
  EXPECT_TRUE(copy->pieces()[1].opaque);
  EXPECT_EQ(copy->pieces()[1].rect.y, 16);

  // Drawn over blue: the clear rows leave it, the half ones mix, the opaque ones cover it.
  SDL_SetRenderDrawColor(c.renderer(), 0, 0, 255, 255);
  SDL_RenderClear(c.renderer());
  copy->Draw(target, 0, 0);
  SDL_RenderPresent(c.renderer());
  EXPECT_TRUE(Near(c.At(10, 10), 0, 0, 255));
  EXPECT_TRUE(Near(c.At(10, 40), 128, 128, 255));
  EXPECT_TRUE(Near(c.At(10, 56), 255, 255, 255));

  // A wholly clear picture keeps nothing and draws nothing.
  auto clear = Texture::Solid(16, 16, 255, 0, 0, 0);
  key.src = {0, 0, 16, 16};
  copy = clear->CopyFor(target, key, tintAtDraw);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->pieces().empty());
  EXPECT_EQ(copy->bytes(), 0u);
}

// A 160x96 picture with something for every path of the copy: clear rows at the top
// (cut away), a band of every alpha 0..255 with every colour byte, an opaque block with a
// single clear pixel (must still blend there), and an opaque block.
std::shared_ptr<Texture> EveryAlpha() {
  auto t = Texture::Solid(160, 96, 0, 0, 0, 0);
  SDL_Surface* s = t->surface();
  for (int y = 16; y < 80; ++y)
    for (int x = 0; x < 160; ++x) {
      auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      const int i = (y - 16) * 160 + x;
      p[0] = static_cast<uint8_t>(i * 7);
      p[1] = static_cast<uint8_t>(255 - i);
      p[2] = static_cast<uint8_t>(i >> 3);
      p[3] = static_cast<uint8_t>(i);  // every alpha, 40 times over
    }
  SDL_Rect opaque{0, 80, 160, 16};
  SDL_FillRect(s, &opaque, SDL_MapRGBA(s->format, 200, 90, 30, 255));
  SDL_Rect hole{37, 85, 1, 1};
  SDL_FillRect(s, &hole, SDL_MapRGBA(s->format, 200, 90, 30, 0));
  t->MarkDirty();
  return t;
}

// Drawn straight into the surface and by SDL's blitter (the same renderer with its surface
// not named, so SDL draws): the same bytes, in every target format drawn directly, scaled
// or not, partly off the surface, over noise.
TEST_F(CopyTest, PiecesWrittenDirectlyAreSdlsBlitToTheBit) {
  struct Case {
    uint32_t format;
    int logicalW, logicalH;  // 0: unscaled
    int x, y;                // output pixels
  };
  const Case cases[] = {
      {SDL_PIXELFORMAT_ARGB8888, 0, 0, 0, 0},        {SDL_PIXELFORMAT_ARGB8888, 0, 0, -37, 20},
      {SDL_PIXELFORMAT_RGB888, 0, 0, 50, -30},       {SDL_PIXELFORMAT_ABGR8888, 0, 0, 3, 5},
      {SDL_PIXELFORMAT_BGR888, 0, 0, 100, 40},       {SDL_PIXELFORMAT_ARGB8888, 300, 150, 1, 2},
      {SDL_PIXELFORMAT_ABGR8888, 300, 150, -20, 70},
  };
  const auto pic = EveryAlpha();
  std::mt19937 noise(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SDL_GetPixelFormatName(c.format)) + (c.logicalW ? " scaled" : ""));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, c.format);
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 200 * 100; ++i) static_cast<uint32_t*>(s->pixels)[i] = static_cast<uint32_t>(noise());
    std::vector<uint32_t> before(static_cast<uint32_t*>(s->pixels), static_cast<uint32_t*>(s->pixels) + 200 * 100);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (c.logicalW) SDL_RenderSetLogicalSize(r, c.logicalW, c.logicalH);
    DrawTarget::SetSurfaceFormat(r, c.format);
    const CopyKey key = WholeKey(r, 160, 96);
    bool tintAtDraw = false;
    const TextureCopy* copy = pic->CopyFor(DrawTarget(r), key, tintAtDraw);
    ASSERT_NE(copy, nullptr);
    ASSERT_GT(copy->pieces().size(), 2u);

    // SDL first: the surface is not named yet
    SDL_Rect unused;
    ASSERT_EQ(DrawTarget(r).DirectSurface(unused), nullptr);
    copy->Draw(DrawTarget(r), c.x, c.y);
    SDL_RenderFlush(r);
    EXPECT_TRUE(copy->hasTexture());
    const std::vector<uint32_t> sdl(static_cast<uint32_t*>(s->pixels), static_cast<uint32_t*>(s->pixels) + 200 * 100);

    std::memcpy(s->pixels, before.data(), before.size() * 4);
    DrawTarget::SetSurface(r, s);
    SDL_Rect clip;
    ASSERT_EQ(DrawTarget(r).DirectSurface(clip), s);
    copy->Draw(DrawTarget(r), c.x, c.y);
    SDL_RenderFlush(r);
    int differ = 0, changed = 0;
    for (size_t i = 0; i < sdl.size(); ++i) {
      differ += static_cast<uint32_t*>(s->pixels)[i] != sdl[i];
      changed += sdl[i] != before[i];
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(changed, 1000);
    // the clear pixel of the opaque block shows what was below
    const int hx = c.x + 37, hy = c.y + 85;
    if (!c.logicalW && hx >= 0 && hx < 200 && hy >= 0 && hy < 100) {
      const size_t at = static_cast<size_t>(hy) * 200 + static_cast<size_t>(hx);
      EXPECT_EQ(static_cast<uint32_t*>(s->pixels)[at], before[at]);
      EXPECT_NE(static_cast<uint32_t*>(s->pixels)[at + 1], before[at + 1]);
    }
    Texture::ReleaseRenderer(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
  }
}

// A clip, an offset viewport or a render target leave the drawing to SDL.
TEST_F(CopyTest, ADirectSurfaceOnlyWithoutClipViewportOrTarget) {
  Canvas c(64, 64);
  SDL_Renderer* r = c.renderer();
  SDL_Rect clip;
  ASSERT_NE(DrawTarget(r).DirectSurface(clip), nullptr);
  EXPECT_EQ(clip.w, 64);
  const SDL_Rect part{4, 4, 20, 20};
  SDL_RenderSetClipRect(r, &part);
  EXPECT_EQ(DrawTarget(r).DirectSurface(clip), nullptr);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_RenderSetViewport(r, &part);
  EXPECT_EQ(DrawTarget(r).DirectSurface(clip), nullptr);
  SDL_RenderSetViewport(r, nullptr);
  SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
  ASSERT_NE(target, nullptr);
  SDL_SetRenderTarget(r, target);
  EXPECT_EQ(DrawTarget(r).DirectSurface(clip), nullptr);
  SDL_SetRenderTarget(r, nullptr);
  SDL_DestroyTexture(target);
  EXPECT_NE(DrawTarget(r).DirectSurface(clip), nullptr);

  // clipped, a picture over the whole canvas lands only inside the clip
  AddCamera();
  AddSprite({0, 0, 0}, 2000, 2000, 255, 0, 0);
  c.Draw(*rs);  // its copy made and drawn directly
  EXPECT_TRUE(Near(c.At(40, 40), 255, 0, 0));
  c.Fill(0, 0, 255);
  SDL_RenderSetClipRect(r, &part);
  c.Draw(*rs);
  SDL_RenderSetClipRect(r, nullptr);
  EXPECT_TRUE(Near(c.At(10, 10), 255, 0, 0));
  EXPECT_TRUE(Near(c.At(40, 40), 0, 0, 255));
}

// Only the pieces hold memory: two small squares far apart in a large clear picture.
TEST_F(CopyTest, ClearBlocksBetweenPiecesHoldNoMemory) {
  auto t = Texture::Solid(512, 512, 0, 0, 0, 0);
  SDL_Rect a{0, 0, 16, 16}, b{496, 496, 16, 16};
  SDL_FillRect(t->surface(), &a, SDL_MapRGBA(t->surface()->format, 255, 0, 0, 255));
  SDL_FillRect(t->surface(), &b, SDL_MapRGBA(t->surface()->format, 0, 255, 0, 128));
  t->MarkDirty();
  Canvas c(512, 512);
  const DrawTarget target(c.renderer());
  const CopyKey key = WholeKey(c.renderer(), 512, 512);
  bool tintAtDraw = false;
  const TextureCopy* copy = t->CopyFor(target, key, tintAtDraw);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->box().w, 512);
  EXPECT_LE(copy->bytes(), 2u * 32 * 16 * 4);  // two blocks, not the 1 MB box
  SDL_SetRenderDrawColor(c.renderer(), 0, 0, 255, 255);
  SDL_RenderClear(c.renderer());
  copy->Draw(target, 0, 0);
  SDL_RenderPresent(c.renderer());
  EXPECT_FALSE(copy->hasTexture());
  EXPECT_TRUE(Near(c.At(5, 5), 255, 0, 0));
  EXPECT_TRUE(Near(c.At(500, 500), 0, 128, 127));
  EXPECT_TRUE(Near(c.At(250, 250), 0, 0, 255));
}

}  // namespace
