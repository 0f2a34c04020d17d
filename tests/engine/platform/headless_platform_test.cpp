/*
 * Checks the windowless platform alone and inside a Runtime, judging it by logical screen sizes,
 * PNG files, draw counts, focus callbacks and the pixels of a small scene. In the runtime tests
 * the platform is handed over with SetPlatform, RunFrames advances time, and the test then reads a
 * system's counter, the log, a texture's copy count or a file in the data directory. A frame is
 * drawn when a screenshot is pending or the last frame is to be kept, so one of the two has to be
 * asked for before the frames whose picture matters.
 */
#include "engine/platform/headless_platform.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/files.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/dev_scene.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/module.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "tests/engine/platform/png_pixels.hpp"

using eng::HeadlessPlatform;

namespace {

// Size of a PNG file, or {0, 0} when it cannot be read as one.
std::pair<int, int> PngSize(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return {0, 0};
  // The size is copied out before the surface is freed; s must not be read after SDL_FreeSurface.
  std::pair<int, int> wh{s->w, s->h};
  SDL_FreeSurface(s);
  return wh;
}

// Frames in which the platform let the runtime draw.
struct DrawCounter : eng::System {
  int drawn = 0;
  void Draw(eng::DrawContext& ctx) override {
    if (ctx.renderer) ++drawn;
  }
};

}  // namespace

TEST(HeadlessPlatform, FixedFrameAndLogicalScreen) {
  HeadlessPlatform p(HeadlessPlatform::Options{0.05, 1920, 1080});
  EXPECT_TRUE(p.headless());
  // Asked twice on purpose: the step is the configured 0.05 s each time, not time measured between
  // the calls.
  EXPECT_DOUBLE_EQ(p.FrameSeconds(), 0.05);
  EXPECT_DOUBLE_EQ(p.FrameSeconds(), 0.05);
  EXPECT_EQ(p.ScreenSize().x, 1920);
  EXPECT_EQ(p.ScreenSize().y, 1080);
  p.SetClipboard("copied");
  EXPECT_EQ(p.GetClipboard(), "copied");
}

// 1080 high, as wide as the picture between 16:9 and 2.4:1; other shapes letterbox it.
TEST(HeadlessPlatform, TheLogicalScreenWidensWithThePicture) {
  struct Case {
    int w, h;
    float logicalW;
  };
  // 844x390 gives 1080 * 844 / 390 = 2337.2, kept as the whole number 2337. 1296x540 is exactly
  // 2.4:1 and gives the upper limit, 1080 * 2.4 = 2592; 3000x1000 is wider and stays there. 4:3
  // and upright pictures stay at the lower limit of 1920, and so does 0x0, which has no ratio to
  // work from.
  for (const Case c : {Case{1920, 1080, 1920}, Case{1280, 720, 1920}, Case{1024, 768, 1920}, Case{1080, 1920, 1920},
                       Case{844, 390, 2337}, Case{2340, 1080, 2340}, Case{1296, 540, 2592}, Case{3000, 1000, 2592},
                       Case{0, 0, 1920}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    HeadlessPlatform p(HeadlessPlatform::Options{1.0 / 60, c.w, c.h});
    EXPECT_EQ(p.ScreenSize().x, c.logicalW);
    EXPECT_EQ(p.ScreenSize().y, 1080);
  }
}

TEST(HeadlessPlatform, DrawsOnlyFramesWithAScreenshotAndWritesThePng) {
  eng::Runtime rt(eng::RuntimeOptions{});
  auto& counter = rt.AddSystem<DrawCounter>();
  rt.SetPlatform(std::make_unique<HeadlessPlatform>());
  std::string shot = eng::files::Join(rt.dataDir(), "shots/a.png");
  rt.RunFrames(3);
  EXPECT_EQ(counter.drawn, 0);
  rt.platform()->RequestScreenshot(shot);
  // Three frames but one drawing: the request is used up by the first frame after it, and the
  // runtime goes back to skipping Draw.
  rt.RunFrames(3);
  EXPECT_EQ(counter.drawn, 1);
  EXPECT_EQ(PngSize(shot), std::make_pair(1920, 1080));
}

TEST(HeadlessPlatform, SmallerPictureAndKeptLastFrame) {
  eng::Runtime rt(eng::RuntimeOptions{});
  auto& counter = rt.AddSystem<DrawCounter>();
  auto owned = std::make_unique<HeadlessPlatform>(HeadlessPlatform::Options{1.0 / 60, 480, 270});
  // The raw pointer is taken before the move, because SetPlatform takes ownership and owned is
  // empty afterwards. It stays valid while the runtime keeps this platform.
  HeadlessPlatform* p = owned.get();
  rt.SetPlatform(std::move(owned));
  std::string path = eng::files::Join(rt.dataDir(), "last.png");
  std::string err;
  // No frame has been drawn yet, so there is nothing to save; the call must return false and fill
  // err instead of writing an empty picture.
  EXPECT_FALSE(p->SaveLastFrame(path, &err));
  EXPECT_NE(err.find("no frame"), std::string::npos);
  p->SetKeepLastFrame(true);
  rt.RunFrames(4);
  // Keeping the last frame makes every frame a drawn one, as any of them could turn out to be the
  // last.
  EXPECT_EQ(counter.drawn, 4);
  ASSERT_TRUE(p->SaveLastFrame(path, &err)) << err;
  // The file has the size of the picture, 480x270, not that of the logical screen, which is
  // 1920x1080 for this shape.
  EXPECT_EQ(PngSize(path), std::make_pair(480, 270));
}

TEST(HeadlessPlatform, UnwritableScreenshotIsLoggedNotFatal) {
  eng::Runtime rt(eng::RuntimeOptions{});
  rt.log().SetQuiet(true);
  rt.SetPlatform(std::make_unique<HeadlessPlatform>());
  std::string blocker = eng::files::Join(rt.dataDir(), "file");
  ASSERT_TRUE(eng::files::WriteAtomic(blocker, "x"));
  // The path runs through an ordinary file where a folder would be needed, so the write fails
  // whatever rights the user running the test has.
  rt.platform()->RequestScreenshot(blocker + "/shot.png");
  rt.RunFrames(2);
  EXPECT_TRUE(rt.log().Contains("shot.png"));
}

// Copies of pictures made for the platform's software renderer go with it, before SDL
// frees the renderer they belong to.
TEST(HeadlessPlatform, ItsRendererTakesThePictureCopiesAlong) {
  eng::Runtime rt(eng::RuntimeOptions{});
  eng::render::RegisterTypes(eng::TypeRegistry::Get());
  eng::render::Install(rt);
  auto owned = std::make_unique<HeadlessPlatform>(HeadlessPlatform::Options{1.0 / 60, 480, 270});
  // The picture copies are made while drawing, so without this the two frames would leave the copy
  // count at 0.
  owned->SetKeepLastFrame(true);
  rt.SetPlatform(std::move(owned));
  rt.CreateObject("Camera")->AddComponent<eng::Camera>();
  auto* s = rt.CreateObject("Block")->AddComponent<eng::SpriteRenderer>();
  auto tex = eng::Texture::Solid(100, 100, 255, 0, 0);
  s->sprite = eng::Sprite::Whole(tex);
  rt.RunFrames(2);
  // Two drawn frames, one copy: the second frame reuses what the first one made.
  EXPECT_EQ(tex->copyCount(), 1u);
  // This destroys the platform and its renderer while tex is still held here, so the count can
  // fall to 0 only by the copy being released, not by the texture going away.
  rt.SetPlatform(nullptr);
  EXPECT_EQ(tex->copyCount(), 0u);
}

// The code-built scene draws through the render module: its square shows in red first.
TEST(DevScene, SquareMovesAndIsDrawnRed) {
  eng::Runtime rt(eng::RuntimeOptions{});
  eng::render::RegisterTypes(eng::TypeRegistry::Get());
  eng::render::Install(rt);
  auto owned = std::make_unique<HeadlessPlatform>();
  HeadlessPlatform* p = owned.get();
  rt.SetPlatform(std::move(owned));
  p->SetKeepLastFrame(true);
  eng::DevScene::Register(rt);
  ASSERT_TRUE(rt.scenes().LoadSceneNow(eng::DevScene::kName));
  auto* dev = rt.Get<eng::DevScene>();
  ASSERT_NE(dev, nullptr);
  ASSERT_NE(dev->square(), nullptr);
  float x0 = dev->square()->transform().position().x;
  rt.RunFrames(30);
  // 30 frames at the default step come to half a second, hence kSpeed * 0.5. The start position is
  // read before the first frame, so the whole way is measured.
  EXPECT_NEAR(dev->square()->transform().position().x - x0, eng::DevScene::kSpeed * 0.5f, 0.05f);

  std::string path = eng::files::Join(rt.dataDir(), "dev.png");
  ASSERT_TRUE(p->SaveLastFrame(path));
  const eng::test::PngPixels shot(path);
  ASSERT_TRUE(shot) << shot.error;
  int redPixels = 0;
  for (int y = 0; y < shot.h(); ++y)
    for (int x = 0; x < shot.w(); ++x) {
      const uint8_t* c = shot.px(x, y);
      // The loose limits still accept red that was scaled or blended a little at the edges. The
      // full square has 10000 pixels, and the bounds below allow 20 percent either way.
      if (c[0] > 150 && c[1] < 100 && c[2] < 100) ++redPixels;
    }
  // A 100x100 px square; scaling and edges may trim a little.
  EXPECT_GT(redPixels, 8000);
  EXPECT_LT(redPixels, 12000);
}

TEST(DevScene, OtherScenesLeaveItIdle) {
  eng::Runtime rt(eng::RuntimeOptions{});
  eng::DevScene::Register(rt);
  // The other scene's object is also called "Square", so this fails if DevScene finds its square
  // by name instead of by having built it.
  rt.scenes().RegisterBuilder("Other", [](eng::Runtime& r, eng::Scene&) { r.CreateObject("Square"); });
  ASSERT_TRUE(rt.scenes().LoadSceneNow("Other"));
  EXPECT_EQ(rt.Get<eng::DevScene>()->square(), nullptr);
  rt.RunFrames(5);
  EXPECT_FLOAT_EQ(rt.Find("Square")->transform().position().x, 0.0f);
}

TEST(HeadlessPlatform, SimulatedFocusChangesArriveAtTheNextPumpInOrder) {
  HeadlessPlatform p;
  eng::Input in;
  std::vector<bool> heard;
  p.onFocusChanged = [&](bool focused) { heard.push_back(focused); };
  in.BeginFrame(1, p.ScreenSize());
  in.KeyDown(SDLK_SPACE);
  p.SimulateFocusChange(false);
  EXPECT_FALSE(p.focusLost);  // not before the pump
  bool quit = false;
  p.PumpEvents(in, quit);
  EXPECT_TRUE(p.focusLost);
  // The loss released the key although no key-up came; otherwise it would stay held for as long as
  // the focus is away.
  EXPECT_FALSE(in.GetKey(SDLK_SPACE));  // what was held is released
  EXPECT_EQ(heard, std::vector<bool>{false});

  // a repeat changes nothing; a phone resuming delivers loss and gain in one pump
  p.SimulateFocusChange(false);
  p.PumpEvents(in, quit);
  EXPECT_EQ(heard, std::vector<bool>{false});
  p.SimulateFocusChange(true);
  p.SimulateFocusChange(false);
  p.SimulateFocusChange(true);
  // The platform starts out unfocused here, so gain, loss, gain are three real changes. They must
  // arrive one by one: reporting just the final state would lose the loss in between.
  p.PumpEvents(in, quit);
  EXPECT_FALSE(p.focusLost);
  EXPECT_EQ(heard, (std::vector<bool>{false, true, false, true}));
  EXPECT_FALSE(quit);
}
