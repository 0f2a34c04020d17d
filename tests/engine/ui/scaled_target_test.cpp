// The interface on the software target of headless runs: 1920x1080 canvas units drawn
// into 1280x720 pixels, pictures and text through copies made at their pixel size.
#include <algorithm>

#include "engine/render/texture.hpp"
#include "engine/ui/text.hpp"
#include "ui_fixture.hpp"

namespace {

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

class ScaledTarget : public UiTest {
 protected:
  eng::DrawContext Target720() { return Canvas2D(1280, 720, 1920, 1080); }
};

TEST_F(ScaledTarget, PicturesCoverTheirPixelsWithTheirTint) {
  // 300x300 units at the bottom-left corner: pixels 0..199, rows 520..719.
  auto* img = ImageElement("Touch", {0, 0, 300, 300});
  const auto tex = eng::Texture::Solid(400, 400, 255, 255, 255);
  img->sprite = eng::Sprite::Whole(tex);
  struct Case {
    eng::Color color;
    int r, g, b;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, 255, 255, 255},
      {{1, 0, 0, 1}, 255, 0, 0},
      {{1, 1, 1, 0.16f}, 41, 41, 41},  // the faint touch buttons
  };
  for (const Case& c : cases) {
    img->color = c.color;
    auto ctx = Target720();
    ui().Draw(ctx);
    for (auto [x, y] : {std::pair{0, 719}, {199, 520}, {100, 600}}) {
      const uint32_t p = Pixel(x, y);
      EXPECT_NEAR(Channel(p, 16), c.r, 2) << x << "," << y;
      EXPECT_NEAR(Channel(p, 8), c.g, 2) << x << "," << y;
      EXPECT_NEAR(Channel(p, 0), c.b, 2) << x << "," << y;
    }
    EXPECT_EQ(Pixel(200, 600), 0u);
    EXPECT_EQ(Pixel(100, 519), 0u);
  }
  EXPECT_GT(tex->copyCount(), 0u);
  target.Free();  // the copies go with the renderer
  EXPECT_EQ(tex->copyCount(), 0u);
}

TEST_F(ScaledTarget, TextShowsItsColourAndFades) {
  auto* t = Element("t", {0, 0, 1920, 1080})->AddComponent<eng::Text>();
  t->SetFontSize(120);
  t->SetText("■■■");
  t->color = {0, 1, 0, 1};
  auto brightest = [&] {
    int best = 0, other = 0;
    const int w = t->renderedWidth() * 2 / 3, h = t->renderedHeight() * 2 / 3;
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) {
        const uint32_t p = Pixel(x, y);
        best = std::max(best, Channel(p, 8));
        other = std::max({other, Channel(p, 16), Channel(p, 0)});
      }
    EXPECT_EQ(other, 0);
    return best;
  };
  auto ctx = Target720();
  ui().Draw(ctx);
  ASSERT_GT(t->renderedWidth(), 0);
  EXPECT_GE(brightest(), 250);
  t->color.a = 0.5f;
  ctx = Target720();
  ui().Draw(ctx);
  EXPECT_NEAR(brightest(), 128, 3);
}

}  // namespace
