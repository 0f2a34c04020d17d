// Transform scale on UI elements: drawn about the rect's pivot, inherited by children, and
// hit-tested where the element is drawn (a panel shrunk to nothing takes no clicks).
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "ui_fixture.hpp"

using eng::Vec2;

namespace {

constexpr uint32_t kRed = 0xFF0000u, kBlue = 0x0000FFu, kBlack = 0x000000u;

}  // namespace

// A 400x200 panel centred at (600, 400) with a blue child filling its right half.
class ScaledPanel : public UiTest {
 protected:
  ScaledPanel() {
    panel = ImageElement("Panel", {400, 300, 400, 200}, {1, 0, 0, 1})->GetComponent<eng::UIRect>();
    auto* child = ImageElement("Half", {200, 0, 200, 200}, {0, 0, 1, 1}, &panel->object());
    button = child->object().AddComponent<eng::Button>();
    SetPivot({0.5f, 0.5f});
  }
  void SetPivot(Vec2 p) {
    // keeps the laid-out rect where it was
    panel->anchoredPosition = {400 + 400 * p.x, 300 + 200 * p.y};
    panel->pivot = p;
  }
  // Pixel at canvas point (x, y) (bottom-left origin) on a 1920x1080 target.
  uint32_t At(float x, float y) { return Pixel(static_cast<int>(x), 1080 - 1 - static_cast<int>(y)); }

  eng::UIRect* panel = nullptr;
  eng::Button* button = nullptr;
};

TEST_F(ScaledPanel, DrawsScaledAboutThePivotWithItsChildren) {
  struct Case {
    const char* name;
    Vec2 pivot;
    float scale;
    // canvas points and the colour each must show
    std::vector<std::pair<Vec2, uint32_t>> expect;
  };
  const Case cases[] = {
      {"unscaled", {0.5f, 0.5f}, 1, {{{410, 310}, kRed}, {{790, 490}, kBlue}, {{395, 400}, kBlack}}},
      // centre pivot: 200x100 around (600, 400); the child's half is 600..700
      {"half about the centre",
       {0.5f, 0.5f},
       0.5f,
       {{{505, 355}, kRed}, {{695, 445}, kBlue}, {{595, 400}, kRed}, {{410, 310}, kBlack}, {{705, 400}, kBlack}}},
      // bottom-left pivot: 400..600 x 300..400; the child's half is 500..600
      {"half about the bottom-left corner",
       {0, 0},
       0.5f,
       {{{405, 305}, kRed}, {{595, 395}, kBlue}, {{605, 305}, kBlack}, {{405, 405}, kBlack}}},
      {"nothing at scale 0", {0.5f, 0.5f}, 0, {{{600, 400}, kBlack}, {{700, 400}, kBlack}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPivot(c.pivot);
    panel->object().transform().SetLocalScale({c.scale, c.scale, 1});
    auto ctx = Canvas2D();
    ui().Draw(ctx);
    for (const auto& [p, colour] : c.expect) EXPECT_EQ(At(p.x, p.y), colour) << p.x << ", " << p.y;
  }
}

TEST_F(ScaledPanel, ScalesMultiplyDownTheTree) {
  // the panel at 0.5 about its centre, the child at 0.5 about its own bottom-left corner:
  // the child covers 600..650 x 350..400
  panel->object().transform().SetLocalScale({0.5f, 0.5f, 1});
  button->object().transform().SetLocalScale({0.5f, 0.5f, 1});
  auto ctx = Canvas2D();
  ui().Draw(ctx);
  EXPECT_EQ(At(605, 355), kBlue);
  EXPECT_EQ(At(645, 395), kBlue);
  EXPECT_EQ(At(655, 355), kRed);
  EXPECT_EQ(At(605, 405), kRed);
  EXPECT_EQ(At(605, 455), kBlack);
}

TEST_F(ScaledPanel, PointersHitWhereTheElementIsDrawn) {
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  struct Case {
    float scale;
    Vec2 tap;
    bool clicked;
  };
  const Case cases[] = {
      {1, {750, 400}, true},
      // drawn at 600..700: its laid-out place misses, the drawn place hits
      {0.5f, {750, 400}, false},
      {0.5f, {690, 440}, true},
      // a panel shrunk to nothing takes no clicks anywhere
      {0, {600, 400}, false},
      {0, {750, 400}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.tap.x << ", " << c.tap.y);
    panel->object().transform().SetLocalScale({c.scale, c.scale, 1});
    const int before = clicks;
    Tap(c.tap);
    EXPECT_EQ(clicks - before, c.clicked ? 1 : 0);
    EXPECT_EQ(ui().HitTest(c.tap) == &button->object(), c.clicked);
  }
}

// A text element under a scaled panel shrinks with it without being rendered again.
TEST_F(UiTest, ScaledTextStretchesItsPicture) {
  eng::Object* panel = Element("Panel", {0, 0, 1920, 1080});
  auto* t = Element("t", {0, 980, 800, 100}, panel)->AddComponent<eng::Text>();
  t->SetText("继续继续继续");
  t->SetFontSize(80);
  auto ctx = Canvas2D();
  // rightmost lit column of the top band (text rows), in pixels
  auto extent = [&] {
    int right = -1;
    for (int y = 0; y < 100; y += 2)
      for (int x = 0; x < 1920; x += 2)
        if (Pixel(x, y) != kBlack) right = std::max(right, x);
    return right;
  };
  ui().Draw(ctx);
  const int full = extent();
  ASSERT_GT(full, 100);
  // half as wide about the panel's left edge (its pivot is the bottom-left corner)
  panel->transform().SetLocalScale({0.5f, 1, 1});
  ctx = Canvas2D();
  ui().Draw(ctx);
  EXPECT_NEAR(extent(), full / 2, 6);
  EXPECT_EQ(t->renderCount(), 1);
}
