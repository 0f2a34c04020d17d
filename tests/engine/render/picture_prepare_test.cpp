// Pictures made ready ahead of their first frame: the cache of rasterised SVGs, copies
// prepared at the drawn size with the decoded pixels freed, and the blended plain fill.
#include <SDL_image.h>

#include <random>
#include <vector>

#include "engine/core/files.hpp"
#include "engine/render/draw_target.hpp"
#include "render_fixture.hpp"

using namespace eng;

namespace {

// 600x500: over Texture::kCacheFrom and kReleaseFrom. Red on the left, a blue disc, a
// translucent band, so resampling and blending both have something to get wrong.
std::string Svg(const char* disc = "#0000ff") {
  // Only the disc colour varies, so two calls can give different content of the same picture size.
  return std::string(
             "<svg xmlns='http://www.w3.org/2000/svg' width='600' height='500'>"
             "<rect x='0' y='0' width='300' height='500' fill='#ff0000'/>"
             "<circle cx='420' cy='250' r='120' fill='") +
         disc + "'/><rect x='0' y='200' width='600' height='60' fill='#00ff00' fill-opacity='0.5'/></svg>";
}

// Writes art.svg into the runtime's data folder for each test. The raster cache is not switched on
// here: a test that wants it calls SetRasterCache itself.
class PicturePrepareTest : public rtest::RenderTest {
 protected:
  PicturePrepareTest() : cacheDir(files::Join(rt.dataDir(), "cache")) {
    svgPath = files::Join(rt.dataDir(), "art.svg");
    EXPECT_TRUE(files::WriteAtomic(svgPath, Svg()));
  }
  // The cache setting is static and outlives the test, so it is switched off here; otherwise later
  // tests would go on using this fixture's folder.
  ~PicturePrepareTest() override { Texture::SetRasterCache("", false); }

  // Decodes at once, so that pixels and the rasterisation counter can be read straight after the
  // call. A failed load is reported but does not stop the test, and null is returned.
  std::shared_ptr<Texture> Decoded(float scale = 1) {
    std::string err;
    auto t = Texture::Load(svgPath, scale, &err);
    EXPECT_TRUE(t) << err;
    if (t) t->DecodeNow();
    return t;
  }
  static std::vector<uint8_t> Pixels(const Texture& t) {
    const SDL_Surface* s = t.surface();
    std::vector<uint8_t> v;
    for (int y = 0; y < s->h; ++y) {
      // Rows are found by pitch, which may be larger than the 4 bytes per pixel that are copied;
      // padding would make equal pictures compare unequal. The texture must be decoded.
      const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
      v.insert(v.end(), row, row + s->w * 4);
    }
    return v;
  }
  // Names the file for the default art only. Once a test has changed the disc colour it must build
  // the path from the new text.
  std::string CacheFile(int w = 600, int h = 500) const { return Texture::RasterCacheFile(cacheDir, Svg(), w, h); }

  std::string cacheDir, svgPath;
};

TEST_F(PicturePrepareTest, TheCacheIsKeyedByContentAndSizeAndReadBackAsTheSamePixels) {
  EXPECT_NE(Texture::RasterCacheFile(cacheDir, Svg(), 600, 500), Texture::RasterCacheFile(cacheDir, Svg(), 600, 501));
  // One digit differs and the length is the same, so the key has to depend on the content itself.
  EXPECT_NE(Texture::RasterCacheFile(cacheDir, Svg(), 600, 500),
            Texture::RasterCacheFile(cacheDir, Svg("#0000fe"), 600, 500));

  const auto plain = Pixels(*Decoded());  // no cache yet: nothing written
  EXPECT_FALSE(files::Exists(CacheFile()));

  Texture::SetRasterCache(cacheDir, true);
  // The counter is shared by all textures in the process, so only differences from this value mean
  // anything.
  const uint64_t before = Texture::svgRasterisations();
  EXPECT_EQ(Pixels(*Decoded()), plain);
  EXPECT_EQ(Texture::svgRasterisations(), before + 1);
  ASSERT_TRUE(files::Exists(CacheFile()));

  // a later load reads the file instead of rasterising
  EXPECT_EQ(Pixels(*Decoded()), plain);
  EXPECT_EQ(Texture::svgRasterisations(), before + 1);

  // another size is another file
  const auto big = Decoded(1.2f);
  // 600 x 1.2 = 720 and 500 x 1.2 = 600, which are the sizes in the cache file's key.
  EXPECT_EQ(big->width(), 720);
  EXPECT_EQ(Texture::svgRasterisations(), before + 2);
  EXPECT_TRUE(files::Exists(CacheFile(720, 600)));

  // changed art: its own key, never the old pixels
  ASSERT_TRUE(files::WriteAtomic(svgPath, Svg("#ffff00")));
  // Same path and same size as the first load, so a key made from those alone would return the red
  // and blue picture here.
  const auto yellow = Decoded();
  EXPECT_NE(Pixels(*yellow), plain);
  EXPECT_EQ(Texture::svgRasterisations(), before + 3);
  EXPECT_TRUE(files::Exists(Texture::RasterCacheFile(cacheDir, Svg("#ffff00"), 600, 500)));
}

TEST_F(PicturePrepareTest, ABadCacheFileIsIgnoredAndWrittenAnew) {
  Texture::SetRasterCache(cacheDir, true);
  const auto good = Pixels(*Decoded());
  const auto bytes = files::Read(CacheFile());
  ASSERT_TRUE(bytes);
  struct Case {
    const char* what;
    std::string content;
  };
  std::string flipped = *bytes;
  // Flips one bit and keeps the length, so a length check alone would not notice it.
  flipped[flipped.size() / 2] ^= 0x40;
  std::string otherSize = *bytes;
  // 600 is 0x258, so 0x59 as its low byte makes 601.
  otherSize[8] = 0x59;  // the width field
  const Case cases[] = {{"truncated", bytes->substr(0, bytes->size() / 3)},
                        {"a damaged pixel", flipped},
                        {"another size in its header", otherSize},
                        {"empty", ""},
                        {"not a cache file", "<svg/>"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(files::WriteAtomic(CacheFile(), c.content));
    const uint64_t before = Texture::svgRasterisations();
    // Each bad file must cost exactly one rasterisation and still give the right pixels. The
    // rewritten file is compared byte for byte, so writing the same picture twice has to give
    // identical bytes.
    EXPECT_EQ(Pixels(*Decoded()), good) << c.what;
    EXPECT_EQ(Texture::svgRasterisations(), before + 1) << c.what;
    EXPECT_EQ(files::Read(CacheFile()), bytes) << c.what << ": written anew";
  }
}

TEST_F(PicturePrepareTest, AReadOnlyDataFolderGetsNoCacheFile) {
  // The folder is set but writing is not allowed: the picture is still rasterised, and nothing is
  // left on disk.
  Texture::SetRasterCache(cacheDir, false);
  const uint64_t before = Texture::svgRasterisations();
  Decoded();
  EXPECT_EQ(Texture::svgRasterisations(), before + 1);
  EXPECT_FALSE(files::Exists(CacheFile()));
}

// What the canvas shows after drawing t at dst (a fresh black frame).
std::vector<uint8_t> Drawn(rtest::Canvas& c, Texture& t, const SDL_FRect& dst) {
  // Clearing first keeps an earlier draw on the same canvas out of the comparison.
  SDL_SetRenderDrawColor(c.renderer(), 0, 0, 0, 255);
  SDL_RenderClear(c.renderer());
  DrawTarget(c.renderer()).Draw(t, SDL_Rect{0, 0, t.width(), t.height()}, dst, Color::White(), Flips{});
  // SDL may queue draw commands; presenting carries them out before the pixels are read.
  SDL_RenderPresent(c.renderer());
  std::vector<uint8_t> v;
  // Reads a fixed 128x72 area, so both canvases being compared must have that output size.
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 128; ++x) {
      const rtest::Pixel p = c.At(x, y);
      v.insert(v.end(), {uint8_t(p.r), uint8_t(p.g), uint8_t(p.b)});
    }
  return v;
}

TEST_F(PicturePrepareTest, APreparedPictureDrawsTheSamePixelsAsALazyOneWithoutItsDecodedPixels) {
  // 2/3 of a pixel per unit, fractional edges: the copy's size depends on rounding
  rtest::Canvas lazyCanvas(128, 72, 192, 108), preparedCanvas(128, 72, 192, 108);
  // The logical 192x108 shown at 128x72 gives the 2/3 scale, so 150.4 x 90.7 becomes about 100.3 x
  // 60.5 px. The second rectangle has the same size but starts off the left edge, so one prepared
  // copy should serve both. The third needs a copy of another size.
  const SDL_FRect at{10.3f, 5.6f, 150.4f, 90.7f}, elsewhere{-20.9f, 30.2f, 150.4f, 90.7f}, bigger{0, 0, 180, 100};
  auto lazy = Decoded();
  auto prepared = Decoded();
  const DrawTarget target(preparedCanvas.renderer());
  // Must come before the release, while the decoded pixels are still there to copy from. The
  // source rectangle, size and flips match what Drawn asks for later, and the renderer is the one
  // that will draw.
  target.Prepare(*prepared, SDL_Rect{0, 0, 600, 500}, at, Flips{});
  ASSERT_TRUE(prepared->ReleasePixelsIfLarge());
  EXPECT_FALSE(prepared->decoded());
  // kept however long the first draw waits
  Texture::DropCopiesUnusedSince(DrawTarget::frame() + 1000);

  // Equal output alone would not prove the copy was used, since decoding again would look the
  // same; the check on decoded() does.
  for (const SDL_FRect& dst : {at, elsewhere}) {
    EXPECT_EQ(Drawn(preparedCanvas, *prepared, dst), Drawn(lazyCanvas, *lazy, dst));
    EXPECT_FALSE(prepared->decoded()) << "drawn from the prepared copy";
  }
  // a size nobody prepared decodes the file again, freed again once copied...
  EXPECT_EQ(Drawn(preparedCanvas, *prepared, bigger), Drawn(lazyCanvas, *lazy, bigger));
  EXPECT_FALSE(prepared->decoded());
  // ...but a picture that keeps changing size keeps its pixels for the next sizes
  const SDL_FRect biggest{0, 0, 190, 106};
  EXPECT_EQ(Drawn(preparedCanvas, *prepared, biggest), Drawn(lazyCanvas, *lazy, biggest));
  // This is the second unprepared size in a row. The first was freed after copying, while this one
  // keeps its pixels.
  EXPECT_TRUE(prepared->decoded());
}

TEST_F(PicturePrepareTest, PicturesMadeInMemoryAndSmallOnesKeepTheirPixels) {
  auto solid = Texture::Solid(600, 500, 1, 2, 3);
  // As large as the SVG whose pixels can be freed, but there is no file to decode it from again,
  // so releasing would lose the picture.
  EXPECT_FALSE(solid->ReleasePixelsIfLarge());
  EXPECT_TRUE(solid->decoded());
  const std::string small = files::Join(rt.dataDir(), "small.svg");
  ASSERT_TRUE(files::WriteAtomic(small, "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'/>"));
  std::string err;
  auto t = Texture::Load(small, &err);
  ASSERT_TRUE(t) << err;
  t->DecodeNow();
  // This one does have a file, so it is the 100x100 size that keeps its pixels.
  EXPECT_FALSE(t->ReleasePixelsIfLarge());
  EXPECT_TRUE(t->decoded());
}

TEST_F(PicturePrepareTest, TheBlendedFillIsSdlsFillToTheBit) {
  struct Case {
    uint32_t format;
    int logicalW, logicalH;  // 0: unscaled
    // In logical units when a logical size is set, otherwise in pixels.
    SDL_FRect dst;
    uint8_t a;
  };
  // Covers whole, clipped, fractional and less than one pixel wide rectangles, several channel
  // orders and alphas close to both ends. For example, {100, 60, 50, 50} reaches past the 128x72
  // surface and leaves 28x12 px to fill, and y 93.9 at the 2/3 scale starts at 62.6.
  const Case cases[] = {
      {SDL_PIXELFORMAT_ARGB8888, 0, 0, {0, 0, 128, 72}, 158},
      {SDL_PIXELFORMAT_ARGB8888, 192, 108, {0, 0, 192, 108}, 158},
      {SDL_PIXELFORMAT_ARGB8888, 192, 108, {10.6f, 3.3f, 77.7f, 40.2f}, 1},
      {SDL_PIXELFORMAT_RGB888, 192, 108, {-5, -5, 300, 300}, 254},
      {SDL_PIXELFORMAT_ABGR8888, 0, 0, {3, 4, 0.5f, 0.5f}, 200},
      {SDL_PIXELFORMAT_RGBA8888, 0, 0, {100, 60, 50, 50}, 77},
      {SDL_PIXELFORMAT_ARGB8888, 0, 0, {3.7f, 5.5f, 20.6f, 7.7f}, 13},
      {SDL_PIXELFORMAT_ARGB8888, 0, 0, {0, 62.4f, 128, 8.2f}, 13},
      {SDL_PIXELFORMAT_ARGB8888, 192, 108, {0, 93.9f, 192, 12.4f}, 13},
  };
  // The fixed seed repeats the same noise on every run, so a failure can be reproduced.
  std::mt19937 noise(7);
  for (const Case& c : cases) {
    SDL_Surface* mine = SDL_CreateRGBSurfaceWithFormat(0, 128, 72, 32, c.format);
    SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, 128, 72, 32, c.format);
    ASSERT_TRUE(mine && sdl);
    // Random bits in all four bytes make the blend run over many different backgrounds, alpha
    // included. Rows of 128 four-byte pixels need no padding, so the surface can be treated as one
    // array.
    for (int i = 0; i < 128 * 72; ++i) static_cast<uint32_t*>(mine->pixels)[i] = static_cast<uint32_t>(noise());
    std::memcpy(sdl->pixels, mine->pixels, 128 * 72 * 4);
    SDL_Renderer* rm = SDL_CreateSoftwareRenderer(mine);
    SDL_Renderer* rs2 = SDL_CreateSoftwareRenderer(sdl);
    if (c.logicalW) {
      SDL_RenderSetLogicalSize(rm, c.logicalW, c.logicalH);
      SDL_RenderSetLogicalSize(rs2, c.logicalW, c.logicalH);
    }
    // Tells DrawTarget which surface this renderer draws into; it has to be set before the fill.
    DrawTarget::SetSurface(rm, mine);
    DrawTarget(rm).FillBlended(c.dst, 10, 200, 77, c.a);
    // Finishes anything still queued, so the pixels compared below are final.
    SDL_RenderFlush(rm);
    // The reference result. Without this blend mode SDL would write the colour without mixing it
    // with the background.
    SDL_SetRenderDrawBlendMode(rs2, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(rs2, 10, 200, 77, c.a);
    SDL_RenderFillRectF(rs2, &c.dst);
    SDL_RenderFlush(rs2);
    // Whole 32-bit values are compared, so a difference in the alpha or unused byte counts too.
    int differ = 0;
    for (int i = 0; i < 128 * 72; ++i)
      differ += static_cast<uint32_t*>(mine->pixels)[i] != static_cast<uint32_t*>(sdl->pixels)[i];
    EXPECT_EQ(differ, 0) << "format " << SDL_GetPixelFormatName(c.format) << " alpha " << int(c.a);
    // Done while the renderer still exists. The surfaces go last because a software renderer draws
    // into a surface it does not own.
    Texture::ReleaseRenderer(rm);
    SDL_DestroyRenderer(rm);
    SDL_DestroyRenderer(rs2);
    SDL_FreeSurface(mine);
    SDL_FreeSurface(sdl);
  }
}

}  // namespace
