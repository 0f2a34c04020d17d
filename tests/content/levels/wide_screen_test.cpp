// A phone held sideways is wider than 16:9: the logical screen widens with it (up to
// 2.4:1) and the level's backdrop must fill the whole picture. Drawn at the widest
// frame, no column at either edge shows the camera's clear colour (a layer that ends
// short of the view) or the letterbox colour (a bar).
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/files.hpp"
#include "engine/platform/headless_platform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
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

// Draws `scene` a few seconds in on a w x h picture; the edge columns that show no
// backdrop (the first one's place in `first`).
int EdgeGaps(eng::Runtime& rt, const std::string& scene, int w, int h, std::string& first) {
  auto owned = std::make_unique<eng::HeadlessPlatform>(eng::HeadlessPlatform::Options{1.0 / 60, w, h});
  eng::HeadlessPlatform* p = owned.get();
  rt.SetPlatform(std::move(owned));
  EXPECT_TRUE(rt.scenes().LoadSceneNow(scene));
  for (int i = 0; i < 3000 && !GameManager::Instance()->mapReady; ++i) {
    rt.RunFrames(1);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  EXPECT_TRUE(GameManager::Instance()->mapReady || scene.rfind("Tutorial", 0) == 0);
  // a few seconds in: the camera has left the level's start
  rt.RunFrames(200);
  auto* cam = rt.FindObjectOfType<eng::Camera>();
  if (!cam) {
    ADD_FAILURE() << "no camera";
    return -1;
  }
  p->SetKeepLastFrame(true);
  rt.RunFrames(1);
  const std::string path = eng::files::Join(rt.dataDir(), scene + ".png");
  std::string err;
  if (!p->SaveLastFrame(path, &err)) {
    ADD_FAILURE() << err;
    return -1;
  }
  const eng::test::PngPixels shot(path);
  if (!shot || shot.w() != w) {
    ADD_FAILURE() << shot.error;
    return -1;
  }
  // A gap or a bar shows over a stretch of a column (a layer short of the view: the clear
  // colour under the sky or the ground; a bar: the whole column), not in a line of the
  // ground's art that happens to be as dark: a fiftieth of a column counts.
  int gaps = 0;
  for (int x : {0, 1, 2, shot.w() - 3, shot.w() - 2, shot.w() - 1}) {
    int hits = 0, firstY = -1;
    for (int y = 0; y < shot.h(); ++y) {
      const uint8_t* px = shot.px(x, y);
      if (Near(px, cam->backgroundColor) || Near(px, cam->letterboxColor)) {
        if (hits++ == 0) firstY = y;
      }
    }
    if (hits * 50 < shot.h()) continue;
    if (gaps++ == 0) first = "column " + std::to_string(x) + " from y " + std::to_string(firstY);
  }
  return gaps;
}

TEST_F(WideScreen, EveryChaptersBackdropFillsA24To1Picture) {
  ASSERT_EQ(eng::LogicalSizeFor(1296, 540), (eng::Vec2{2592, 1080}));
  for (const std::string scene : {"Tutorial_1", "L_2", "L_7", "L_12", "endless1"}) {
    SCOPED_TRACE(scene);
    std::string first;
    EXPECT_EQ(EdgeGaps(rt, scene, 1296, 540, first), 0) << "edge columns without backdrop, the first: " << first;
    auto* cam = rt.FindObjectOfType<eng::Camera>();
    EXPECT_NEAR(cam->aspect(), 2.4f, 1e-3f);
    // each back layer (sky, far, near, deep row) spans the view (the sky to the last
    // float: it is exactly as wide as the widest view); one that ends short is seen
    // against the sky behind it, which the colours above cannot tell
    const eng::Rect view = cam->viewRect();
    for (const char* layer : {"Sky", "Far", "Near", "Deep"}) {
      float lo = 1e9f, hi = -1e9f;
      for (eng::SpriteRenderer* r : rt.FindObjectsOfType<eng::SpriteRenderer>()) {
        const eng::Object* o = &r->object();
        const bool in =
            o->name() == layer || (o->transform().parent() && o->transform().parent()->object().name() == layer);
        if (!in) continue;
        const eng::Rect b = r->bounds();
        lo = std::min(lo, b.x);
        hi = std::max(hi, b.x + b.w);
      }
      EXPECT_LE(lo, view.x + 1e-3f) << layer << " starts right of the view's left edge";
      EXPECT_GE(hi, view.x + view.w - 1e-3f) << layer << " ends left of the view's right edge: " << hi << " < "
                                             << view.x + view.w << " (from " << lo << ", view from " << view.x << ")";
    }
  }
}

// A phone's shape is seldom a whole number of logical units wide (844x390 is 2337.2 x
// 1080): SDL fits the frame a pixel short of the edge, and that column must not stay
// black.
TEST_F(WideScreen, APhonesShapeIsFilledToTheLastColumn) {
  for (const auto& [w, h] : {std::pair{844, 390}, std::pair{2532, 1170}, std::pair{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    std::string first;
    EXPECT_EQ(EdgeGaps(rt, "L_2", w, h, first), 0) << "edge columns without backdrop, the first: " << first;
  }
}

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
