/*
 * Checks how anchors, pivot, position and size delta become a rectangle inside a parent, and how
 * canvas units relate to screen pixels. The first two tests run tables of inputs through the
 * calculations; the later ones build objects on the UiTest fixture and read rect() or drawn
 * pixels. Element rects are measured from the bottom-left corner while Pixel() counts rows from
 * the top, so vertical values flip between the two.
 */
#include "ui_fixture.hpp"

using eng::Rect;
using eng::UIRect;
using eng::Vec2;

namespace {
// The 0.01 tolerance absorbs float rounding, and the label names the table row that failed.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.w, want.w, 0.01f) << what;
  EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}
}  // namespace

TEST(UIRectLayout, AnchorsPivotAndOffsets) {
  const Rect parent{100, 50, 800, 400};
  struct Case {
    const char* name;
    Vec2 aMin, aMax, pivot, pos, size;
    Rect want;
  };
  // The size is the anchor span plus the size delta, and the pivot lands on the anchor point plus
  // the position. In the top-right row the anchor is (900, 450), the position moves it to (890,
  // 440), and a 50x30 rect with its top-right corner there starts at (840, 410).
  const Case cases[] = {
      {"centred fixed size", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {400, 200, 200, 100}},
      {"stretch fills parent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, parent},
      {"stretch with inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -10}, {110, 55, 780, 390}},
      {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 30}, {840, 410, 50, 30}},
      {"bottom-left pivot offset", {0, 0}, {0, 0}, {0, 0}, {5, 7}, {10, 20}, {105, 57, 10, 20}},
      {"right half", {.5f, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {500, 50, 400, 400}},
      {"pivot off centre moves the rect", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {100, 100}, {500, 150, 100, 100}},
  };
  for (const Case& c : cases)
    ExpectRect(UIRect::Compute(parent, c.aMin, c.aMax, c.pivot, c.pos, c.size), c.want, c.name);
}

TEST(CanvasScaling, MatchesWidthAndHeightHalfway) {
  eng::Canvas c;
  struct Case {
    Vec2 screen;
    float scale;
    Vec2 size;
  };
  // The scale is sqrt(width / 1920 * height / 1080) and the canvas size is the screen size divided
  // by it.
  const Case cases[] = {
      {{1920, 1080}, 1, {1920, 1080}},
      {{960, 540}, 0.5f, {1920, 1080}},
      {{3840, 2160}, 2, {1920, 1080}},
      // 2400x1080: sqrt(1.25 * 1) = 1.1180
      {{2400, 1080}, 1.1180f, {2146.6f, 966.0f}},
      // 1440x1080 (4:3): sqrt(0.75)
      {{1440, 1080}, 0.8660f, {1662.8f, 1247.1f}},
  };
  for (const Case& k : cases) {
    EXPECT_NEAR(c.ScaleFactor(k.screen), k.scale, 1e-3f) << k.screen.x;
    EXPECT_NEAR(c.SizeFor(k.screen).x, k.size.x, 0.2f) << k.screen.x;
    EXPECT_NEAR(c.SizeFor(k.screen).y, k.size.y, 0.2f) << k.screen.x;
  }
  c.matchWidthOrHeight = 1;  // by height only
  EXPECT_NEAR(c.SizeFor({2400, 1080}).x, 2400, 0.01f);
}

// The game sizes the "switch"/"jump" halves from the canvas size; children compose
// through parents, and objects without a rect take their parent's.
TEST_F(UiTest, RectsComposeThroughTheHierarchy) {
  eng::Object* panel = Element("Panel", {100, 100, 800, 600});
  eng::Object* group = rt.CreateObject("Group", panel);  // no UIRect
  eng::Object* leaf = rt.CreateObject("Leaf", group);
  auto* ur = leaf->AddComponent<UIRect>();
  ur->anchorMin = {0.5f, 0};
  ur->anchorMax = {1, 1};
  ur->sizeDelta = {0, 0};
  // Group passes on Panel's rect, so the leaf gets the right half of 800 units from x = 100,
  // starting at 500.
  ExpectRect(ur->rect(), {500, 100, 400, 600}, "leaf");

  eng::Object* half = Element("switch", {0, 0, 0, 0});
  auto* hr = half->GetComponent<UIRect>();
  hr->SetSize({canvas->size().x * 0.5f, canvas->size().y});
  ExpectRect(hr->rect(), {0, 0, 960, 1080}, "left half");
  EXPECT_EQ(ui().FirstCanvas(), canvas);
}

// The same layout on a half-size screen lands on half the pixels.
TEST_F(UiTest, LayoutAtAnotherScreenSizeDrawsScaled) {
  ImageElement("Box", {960, 540, 480, 270}, {0, 1, 0, 1});
  auto ctx = Canvas2D(960, 540);
  ui().Draw(ctx);
  // Box covers x 480..720, y (top-left) 135..270 on the 960x540 target.
  EXPECT_EQ(Pixel(481, 136), 0x00FF00u);
  EXPECT_EQ(Pixel(719, 269), 0x00FF00u);
  EXPECT_EQ(Pixel(478, 200), 0x000000u);
  EXPECT_EQ(Pixel(600, 272), 0x000000u);
}
