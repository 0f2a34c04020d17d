// Loading pictures (PNG, SVG, failures), GPU copies per renderer, sprite sheets.
#include <SDL_image.h>

#include "engine/core/files.hpp"
#include "engine/render/sprite_sheet.hpp"
#include "render_fixture.hpp"

using namespace eng;

namespace {

class TextureTest : public rtest::RenderTest {
 protected:
  // Puts a text file into the runtime's data folder and returns its full path. It uses EXPECT
  // because ASSERT needs a function returning void, so after a failed write the path is still
  // returned.
  std::string Write(const std::string& name, const std::string& content) {
    std::string p = files::Join(rt.dataDir(), name);
    EXPECT_TRUE(files::WriteAtomic(p, content));
    return p;
  }
  std::string WritePng(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::string p = files::Join(rt.dataDir(), name);
    auto t = Texture::Solid(w, h, r, g, b);
    EXPECT_EQ(IMG_SavePNG(t->surface(), p.c_str()), 0);
    return p;
  }
  // The pitch is in bytes and is divided by 4 to count 32-bit pixels, because rows may be padded
  // beyond the width. With a pitch of 12, pixel (2, 1) is at index 1 * 3 + 2 = 5. The coordinates
  // are not checked, so callers must stay inside the picture.
  static uint32_t PixelAt(const Texture& t, int x, int y) {
    return static_cast<const uint32_t*>(t.surface()->pixels)[y * (t.surface()->pitch / 4) + x];
  }
  // Unpacks the pixel through the surface's own format, so the tests need not know the byte order.
  // Reading through surface() also counts as a first use, which decodes a picture whose pixels
  // were still waiting.
  static void Rgba(const Texture& t, int x, int y, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) {
    SDL_GetRGBA(PixelAt(t, x, y), t.surface()->format, &r, &g, &b, &a);
  }
};

TEST_F(TextureTest, SolidIsRgba32OfTheGivenColour) {
  auto t = Texture::Solid(3, 2, 10, 20, 30, 40);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->surface()->format->format, static_cast<uint32_t>(SDL_PIXELFORMAT_RGBA32));
  uint8_t r, g, b, a;
  // The last pixel of the last row is read, so a fill or a row step that falls short shows up
  // here.
  Rgba(*t, 2, 1, r, g, b, a);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(b, 30);
  EXPECT_EQ(a, 40);
}

TEST_F(TextureTest, PngLoadsAndKeepsItsPath) {
  std::string p = WritePng("block.png", 4, 5, 200, 100, 50);
  std::string err;
  auto t = Texture::Load(p, &err);
  ASSERT_TRUE(t) << err;
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(t->height(), 5);
  EXPECT_EQ(t->path, p);
  uint8_t r, g, b, a;
  Rgba(*t, 0, 0, r, g, b, a);
  EXPECT_EQ(r, 200);
  EXPECT_EQ(b, 50);
  EXPECT_EQ(a, 255);
}

// The two halves have different colours, so sampling one point in each proves both the drawing and
// its horizontal placement, not just the size.
TEST_F(TextureTest, SvgRasterisesAtItsOwnSizeOrScaled) {
  std::string p = Write("mark.svg",
                        "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                        "<rect x='0' y='0' width='20' height='20' fill='#ff0000'/>"
                        "<rect x='20' y='0' width='20' height='20' fill='#0000ff'/></svg>");
  std::string err;
  auto t = Texture::Load(p, &err);
  ASSERT_TRUE(t) << err;
  EXPECT_EQ(t->width(), 40);
  EXPECT_EQ(t->height(), 20);
  uint8_t r, g, b, a;
  Rgba(*t, 5, 10, r, g, b, a);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(a, 255);
  Rgba(*t, 35, 10, r, g, b, a);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(b, 255);

  // The scale multiplies both sides, 40 x 20 becoming 80 x 40. Pixel (75, 30) corresponds to about
  // (37, 15) in the drawing, inside the blue half that begins at x = 20.
  auto big = Texture::Load(p, 2.0f, &err);
  ASSERT_TRUE(big) << err;
  EXPECT_EQ(big->width(), 80);
  EXPECT_EQ(big->height(), 40);
  Rgba(*big, 75, 30, r, g, b, a);
  EXPECT_EQ(b, 255);
}

// Each bad file must give a null texture and a message holding both its path and the reason. The
// size cases expect the offending numbers in the text, and huge_box.svg shows that a viewBox
// supplies the size when width and height are left out.
TEST_F(TextureTest, FailuresNameTheFile) {
  struct Case {
    std::string path;
    std::string fragment;
  };
  const Case cases[] = {
      {files::Join(rt.dataDir(), "missing.png"), "no such file"},
      {Write("text.png", "this is not a picture"), "not a readable PNG or SVG"},
      {Write("empty.png", ""), "not a readable PNG or SVG"},
      // sizes SDL_image leaks on (zero, negative) or cannot allocate: refused before decoding
      {Write("zero.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="0"/>)"), "is 0 x 0 pixels"},
      {Write("negative.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="-20" height="10"/>)"),
       "is -20 x 10 pixels"},
      {Write("huge.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="100000"/>)"),
       "is 100000 x 100000 pixels; a picture must be 1 to 8192"},
      {Write("huge_box.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100000 100000"/>)"),
       "is 100000 x 100000 pixels"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(Texture::Load(c.path, &err), nullptr) << c.path;
    EXPECT_NE(err.find(c.path), std::string::npos) << err;
    EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
  }
  // Without an error string the reason goes to the runtime's log.
  std::string missing = files::Join(rt.dataDir(), "nowhere.svg");
  // The same kind of failure without an error string: nothing is handed back to the caller but
  // null, so the log is where the path has to appear.
  EXPECT_EQ(Texture::Load(missing), nullptr);
  EXPECT_TRUE(rt.log().Contains(missing));
}

TEST_F(TextureTest, PixelsAreDecodedOnFirstUseAndABadBodyIsLoggedThenMagenta) {
  // The header gives the size at load; the pixels wait for the first use.
  std::string svg = Write("late.svg",
                          "<svg xmlns='http://www.w3.org/2000/svg' width='30px' height='10'>"
                          "<rect width='30' height='10' fill='#00ff00'/></svg>");
  std::string err;
  auto t = Texture::Load(svg, 2.0f, &err);
  ASSERT_TRUE(t) << err;
  // Asking for the size must not force a decode. The 60 x 20 comes from the header's 30 x 10 times
  // the scale of 2, with the px suffix on the width accepted. The pixel read further down is what
  // turns decoded() true.
  EXPECT_FALSE(t->decoded());
  EXPECT_EQ(t->width(), 60);
  EXPECT_EQ(t->height(), 20);
  uint8_t r, g, b, a;
  Rgba(*t, 59, 19, r, g, b, a);
  EXPECT_TRUE(t->decoded());
  EXPECT_EQ(g, 255);
  EXPECT_EQ(r, 0);

  // A PNG cut after its header loads by its size, then tells at the first use.
  std::string png = WritePng("whole.png", 6, 3, 1, 2, 3);
  // A PNG starts with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes in all. Keeping 40
  // leaves the size readable but cuts the file before any pixel data.
  const std::string cut = Write("cut.png", files::Read(png)->substr(0, 40));
  auto bad = Texture::Load(cut, &err);
  ASSERT_TRUE(bad) << err;
  EXPECT_EQ(bad->width(), 6);
  // The load has succeeded and err was the place for its faults, so the log must still be silent.
  // The surface() call on the next line triggers the decode, and the fault is logged then because
  // no error string is at hand any more.
  EXPECT_FALSE(rt.log().Contains(cut));
  ASSERT_NE(bad->surface(), nullptr);
  EXPECT_TRUE(rt.log().Contains(cut));
  Rgba(*bad, 5, 2, r, g, b, a);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 255);
}

// The texture outlives the first canvas on purpose. Canvas calls ReleaseRenderer before destroying
// its renderer, which drops the copy made for it; a kept entry could otherwise be mistaken for
// that of a new renderer at the same address.
TEST_F(TextureTest, GpuCopyIsKeptPerRendererAndDroppedWithIt) {
  auto t = Texture::Solid(4, 4, 255, 0, 0);
  {
    rtest::Canvas a(8, 8);
    SDL_Texture* first = t->For(a.renderer());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(t->For(a.renderer()), first);
  }  // released before its renderer went
  // A later renderer (often at the same address) gets a fresh copy that draws.
  rtest::Canvas b(8, 8);
  SDL_Texture* second = t->For(b.renderer());
  ASSERT_NE(second, nullptr);
  // Comparing pointers would prove nothing here, since a new copy may reuse an old address.
  // Drawing it and reading back the canvas shows that the copy belongs to the new renderer.
  SDL_RenderCopy(b.renderer(), second, nullptr, nullptr);
  SDL_RenderPresent(b.renderer());
  EXPECT_TRUE(rtest::Near(b.At(4, 4), 255, 0, 0));
  // Without a renderer there is nothing to make a copy for, and the answer is null.
  EXPECT_EQ(t->For(nullptr), nullptr);
}

TEST_F(TextureTest, SheetGridCutsWholeCellsInReadingOrder) {
  auto tex = Texture::Solid(100, 64, 255, 255, 255);
  auto sheet = SpriteSheet::Grid(tex, 32, 32, 50, {0.5f, 0}, "run");
  ASSERT_EQ(sheet->size(), 6u);  // 3 columns (the 4 px rest is left out) x 2 rows
  // Index 4 is row 1, column 1 with three columns to a row (4 = 1 * 3 + 1), so its corner is at
  // (32, 32). At 50 pixels per unit a 32 px cell measures 32 / 50 = 0.64 units.
  EXPECT_EQ(sheet->sprites[4]->rect, (Rect{32, 32, 32, 32}));
  EXPECT_EQ(sheet->sprites[4]->name, "run_4");
  EXPECT_EQ(sheet->sprites[4]->pixelsPerUnit, 50);
  EXPECT_EQ(sheet->sprites[4]->pivot, (Vec2{0.5f, 0}));
  EXPECT_EQ(sheet->sprites[4]->worldSize(), (Vec2{0.64f, 0.64f}));
  EXPECT_EQ(sheet->Find("run_2"), sheet->sprites[2]);
  EXPECT_EQ(sheet->Find("jump_0"), nullptr);
  // An index equal to the size gives null instead of reading past the end, just as an unknown name
  // does in Find.
  EXPECT_EQ(sheet->operator[](6), nullptr);
  // A cell width of 0 would mean dividing by zero when counting columns; the result is an empty
  // sheet, not a null one.
  EXPECT_EQ(SpriteSheet::Grid(tex, 0, 32)->size(), 0u);
}

TEST_F(TextureTest, SheetJsonFramesAndTheirFaults) {
  auto tex = Texture::Solid(64, 32, 255, 255, 255);
  std::string err;
  auto ok = SpriteSheet::FromJson(tex, nlohmann::json::parse(R"({"pixelsPerUnit": 32, "pivot": [0.5, 0],
      "frames": [{"name": "coin_0", "rect": [0, 0, 32, 32]},
                 {"rect": [32, 0, 32, 32], "pivot": [0, 1]}]})"),
                                  "coin.json", &err);
  ASSERT_TRUE(ok) << err;
  ASSERT_EQ(ok->size(), 2u);
  EXPECT_EQ(ok->sprites[0]->name, "coin_0");
  EXPECT_EQ(ok->sprites[0]->pivot, (Vec2{0.5f, 0}));
  // A frame without a name is called after its index. Its own pivot replaces the sheet's, while
  // the first frame, which has none, takes the shared value.
  EXPECT_EQ(ok->sprites[1]->name, "frame_1");
  EXPECT_EQ(ok->sprites[1]->rect, (Rect{32, 0, 32, 32}));
  EXPECT_EQ(ok->sprites[1]->pivot, (Vec2{0, 1}));
  EXPECT_EQ(ok->sprites[1]->worldSize(), (Vec2{1, 1}));

  struct Case {
    const char* json;
    const char* pointer;
  };
  // Each entry has one fault, and the pointer says which value is to blame. In the first, the
  // second frame spans x 40 to 72 on a texture 64 px wide, so the pointer carries index 1.
  const Case bad[] = {
      {R"({"frames": [{"rect": [0, 0, 32, 32]}, {"rect": [40, 0, 32, 32]}]})", "/frames/1/rect"},
      {R"({"frames": [{"rect": [0, 0, 0, 32]}]})", "/frames/0/rect"},
      {R"({"frames": [{"rect": "0 0 32 32"}]})", "/frames/0/rect"},
      {R"({"frames": [{"rect": [0, 0, 8, 8], "name": 3}]})", "/frames/0/name"},
      {R"({"frames": [{"rect": [0, 0, 8, 8], "pivot": [1]}]})", "/frames/0/pivot"},
      {R"({"pixelsPerUnit": 0, "grid": [8, 8]})", "/pixelsPerUnit"},
      {R"({"grid": [0, 8]})", "/grid"},
      {R"({"frames": 3})", "frames"},
  };
  for (const auto& c : bad) {
    // Emptied so that a message left from the previous case cannot satisfy the checks below.
    err.clear();
    EXPECT_EQ(SpriteSheet::FromJson(tex, nlohmann::json::parse(c.json), "sheet.json", &err), nullptr) << c.json;
    EXPECT_NE(err.find("sheet.json"), std::string::npos) << err;
    EXPECT_NE(err.find(c.pointer), std::string::npos) << err;
  }
}

// The sheet names its picture by a bare file name, and both lie in the data folder, so the path is
// taken relative to the sheet's file. A 64 x 32 picture cut into 32 px cells gives two sprites.
TEST_F(TextureTest, SheetFileLoadsItsPictureBesideIt) {
  WritePng("hero.png", 64, 32, 10, 20, 30);
  std::string p = Write("hero.json", R"({"texture": "hero.png", "grid": [32, 32]})");
  std::string err;
  auto sheet = SpriteSheet::Load(p, &err);
  ASSERT_TRUE(sheet) << err;
  EXPECT_EQ(sheet->size(), 2u);
  EXPECT_EQ(sheet->sprites[1]->name, "hero_1");

  std::string broken = Write("broken.json", "{ not json");
  EXPECT_EQ(SpriteSheet::Load(broken, &err), nullptr);
  EXPECT_NE(err.find("broken.json"), std::string::npos) << err;
  std::string lost = Write("lost.json", R"({"texture": "absent.png", "grid": [8, 8]})");
  EXPECT_EQ(SpriteSheet::Load(lost, &err), nullptr);
  // Two files are involved here, so the message has to point to the field in the sheet and also
  // name the picture that could not be loaded.
  EXPECT_NE(err.find("/texture"), std::string::npos) << err;
  EXPECT_NE(err.find("absent.png"), std::string::npos) << err;
}

}  // namespace
