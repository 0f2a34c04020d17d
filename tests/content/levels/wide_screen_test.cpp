// A phone held sideways is wider than 16:9: the logical screen widens with it (up to
// 2.4:1) and the level's backdrop must fill the whole picture. Drawn at the widest
// frame, no column at either edge shows the camera's clear colour, the letterbox colour
// or black (a layer that ends short of the view).
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/files.hpp"
#include "engine/platform/headless_platform.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/flow/game_manager.hpp"
#include "tests/content/game_content.hpp"
#include "tests/engine/platform/png_pixels.hpp"

namespace dichroma::test {
namespace {

class WideScreen : public GameContent<> {};

bool Near(const uint8_t* px, eng::Color c) {
  auto close = [](uint8_t a, float b) { return std::abs(a - b * 255.0f) <= 6.0f; };
  return close(px[0], c.r) && close(px[1], c.g) && close(px[2], c.b);
}

TEST_F(WideScreen, EveryChaptersBackdropFillsA24To1Picture) {
  auto owned = std::make_unique<eng::HeadlessPlatform>(eng::HeadlessPlatform::Options{1.0 / 60, 1296, 540});
  eng::HeadlessPlatform* p = owned.get();
  rt.SetPlatform(std::move(owned));
  ASSERT_EQ(p->ScreenSize(), (eng::Vec2{2592, 1080}));
  for (const std::string scene : {"Tutorial_1", "L_2", "L_7", "L_12", "endless1"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(rt.scenes().LoadSceneNow(scene));
    for (int i = 0; i < 3000 && !GameManager::Instance()->mapReady; ++i) {
      rt.RunFrames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ASSERT_TRUE(GameManager::Instance()->mapReady || scene.rfind("Tutorial", 0) == 0);
    // a few seconds in: the camera has left the level's start
    rt.RunFrames(200);
    auto* cam = rt.FindObjectOfType<eng::Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->aspect(), 2.4f, 1e-3f);
    p->SetKeepLastFrame(true);
    rt.RunFrames(1);
    p->SetKeepLastFrame(false);
    const std::string path = eng::files::Join(rt.dataDir(), scene + ".png");
    std::string err;
    ASSERT_TRUE(p->SaveLastFrame(path, &err)) << err;
    const eng::test::PngPixels shot(path);
    ASSERT_TRUE(shot) << shot.error;
    ASSERT_EQ(shot.w(), 1296);
    int gaps = 0, firstY = -1, firstX = -1;
    for (int y = 0; y < shot.h(); ++y)
      for (int x : {0, 1, 2, shot.w() - 3, shot.w() - 2, shot.w() - 1}) {
        const uint8_t* px = shot.px(x, y);
        if (Near(px, cam->backgroundColor) || Near(px, cam->letterboxColor) || Near(px, eng::Color::Black())) {
          if (gaps++ == 0) firstX = x, firstY = y;
        }
      }
    EXPECT_EQ(gaps, 0) << "edge pixels of no backdrop, the first at (" << firstX << ", " << firstY << ")";
  }
}

}  // namespace
}  // namespace dichroma::test

namespace dichroma::test {
namespace {

// The screen changes shape in a level (a phone turned, fullscreen left): the two touch
// halves still split the whole canvas between them, with no strip no tap reaches.
TEST_F(WideScreen, TheTouchHalvesFollowTheCanvasWhenTheScreenChangesShape) {
  ASSERT_TRUE(rt.scenes().LoadSceneNow("L_1"));
  rt.RunFrames(5);
  eng::Object* ui = rt.Find("UIManager");
  ASSERT_NE(ui, nullptr);
  auto* canvas = ui->GetComponent<eng::Canvas>();
  ASSERT_NE(canvas, nullptr);
  for (const auto& [w, h] : {std::pair{2340, 1080}, std::pair{1296, 540}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    rt.SetPlatform(std::make_unique<eng::HeadlessPlatform>(eng::HeadlessPlatform::Options{1.0 / 60, w, h}));
    rt.RunFrames(2);
    const eng::Rect c = canvas->rect();
    const eng::Rect left = ui->FindChild("switch")->GetComponent<eng::UIRect>()->rect();
    const eng::Rect right = ui->FindChild("jump")->GetComponent<eng::UIRect>()->rect();
    EXPECT_NEAR(left.x, 0, 0.5f);
    EXPECT_NEAR(left.w, c.w / 2, 0.5f);
    EXPECT_NEAR(right.x, c.w / 2, 0.5f);
    EXPECT_NEAR(right.x + right.w, c.w, 0.5f);
    EXPECT_NEAR(left.h, c.h, 0.5f);
    EXPECT_NEAR(right.h, c.h, 0.5f);
  }
}

}  // namespace
}  // namespace dichroma::test
