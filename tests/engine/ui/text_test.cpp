/*
 * Checks text from font lookup to pixels: glyph coverage, line breaking, when a text is rendered
 * again, and how colours, outlines and alignment show on screen, along with images, dimmed
 * buttons, overlay labels and the clipboard. Most tests build elements on the UiTest fixture, draw
 * into a context from Canvas2D and then sample pixels. At 1920x1080 one canvas unit is one pixel,
 * which lets them compare renderedWidth() and renderedHeight() directly with pixel positions.
 * Drawing does not clear the target, so what an earlier draw left there stays visible until
 * something covers or clears it.
 */
#include "engine/ui/text.hpp"

#include <fstream>
#include <string>

#include "engine/ui/button.hpp"
#include "engine/ui/clipboard.hpp"
#include "engine/ui/text_renderer.hpp"
#include "engine/ui/ui_overlay_system.hpp"
#include "ui_fixture.hpp"

namespace {
// Pixels are packed as 0xRRGGBB; the cast to uint8_t keeps the low eight bits, so no mask is
// needed.
uint8_t Red(uint32_t px) { return uint8_t(px >> 16); }
uint8_t Green(uint32_t px) { return uint8_t(px >> 8); }
uint8_t Blue(uint32_t px) { return uint8_t(px); }
}  // namespace

TEST_F(UiTest, DefaultFontIsTheCjkFaceAndHasEveryPlayerText) {
  const eng::FontFace& face = ui().fonts().DefaultFace();
  ASSERT_FALSE(face.file.empty());
  TTF_Font* font = ui().fonts().Get(32);
  ASSERT_NE(font, nullptr) << face.file;
  EXPECT_EQ(ui().fonts().Get(32), font);  // cached by (file, size)
  EXPECT_NE(ui().fonts().Get(20), font);

  // Built from the source directory given at compile time, so the test does not depend on the
  // working directory.
  const std::string path = std::string(DICHROMA_SOURCE_DIR) + "/tests/engine/ui/texts_sample.txt";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    size_t i = 0;
    while (i < line.size()) {
      // NextCodePoint moves i forward itself, which is what ends this loop. It returns U+FFFD for
      // malformed UTF-8.
      char32_t cp = eng::TextRenderer::NextCodePoint(line, i);
      ASSERT_NE(cp, char32_t(0xFFFD)) << "bad UTF-8 in: " << line;
      // Control characters such as a tab or carriage return need no glyph.
      if (cp < 0x20) continue;
      EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)))
          << "U+" << std::hex << static_cast<uint32_t>(cp) << " missing, in: " << line;
      ++checked;
    }
  }
  // Keeps an empty or nearly empty sample file from passing without testing anything.
  EXPECT_GT(checked, 100);
}

TEST_F(UiTest, MissingFontIsLoggedNotFatal) {
  EXPECT_EQ(ui().fonts().Get("/nonexistent/font.ttf", 0, 24), nullptr);
  EXPECT_TRUE(rt.log().Contains("/nonexistent/font.ttf"));
  auto* t = Element("t", {0, 0, 400, 100})->AddComponent<eng::Text>();
  t->SetFont("/nonexistent/font.ttf");
  t->SetText("继续");
  auto ctx = Canvas2D(200, 100);
  ui().Draw(ctx);  // draws nothing, does not crash
  EXPECT_EQ(t->renderedWidth(), 0);
}

// A render is due when the text, font size, RGB colour or wrap width changes. Setting an equal
// text or changing alpha alone must reuse the existing picture, which keeps fades cheap.
TEST_F(UiTest, TextRendersOnlyWhenSomethingChanges) {
  auto* t = Element("t", {0, 0, 600, 100})->AddComponent<eng::Text>();
  t->SetText("我累了吗？");
  auto ctx = Canvas2D(1920, 1080);
  ui().Draw(ctx);
  ui().Draw(ctx);
  EXPECT_EQ(t->renderCount(), 1);
  EXPECT_GT(t->renderedWidth(), 0);

  t->SetText("我累了吗？");  // same text
  t->color.a = 0.5f;         // alpha is applied at draw time
  ui().Draw(ctx);
  EXPECT_EQ(t->renderCount(), 1);

  t->SetText("继续");
  ui().Draw(ctx);
  EXPECT_EQ(t->renderCount(), 2);
  t->SetFontSize(48);
  ui().Draw(ctx);
  EXPECT_EQ(t->renderCount(), 3);
  t->color = {1, 0, 0, 1};
  ui().Draw(ctx);
  EXPECT_EQ(t->renderCount(), 4);
  // Narrows the rect from 600 to 300 units. The text itself is unchanged, but its lines may now
  // break elsewhere.
  t->GetComponent<eng::UIRect>()->sizeDelta.x = 300;  // new wrap width
  ui().Draw(ctx);
  EXPECT_EQ(t->renderCount(), 5);
  ui().Draw(ctx);
  EXPECT_EQ(t->renderCount(), 5);
}

TEST_F(UiTest, WrapsWithinTheRectWidth) {
  TTF_Font* font = ui().fonts().Get(32);
  ASSERT_NE(font, nullptr);
  eng::TextStyle st;
  st.font = font;
  st.wrapWidth = 200;
  const std::string line = "懦弱的我也许会永远迷失在这个世界吧……";
  auto lines = eng::TextRenderer::Layout(line, st);
  ASSERT_GT(lines.size(), 2u);
  // Joining the runs gives back the input only because this line has no spaces; a space at a break
  // would be dropped.
  std::string joined;
  for (auto& l : lines) {
    EXPECT_LE(l.width, 200);
    for (auto& r : l.runs) joined += r.text;
  }
  EXPECT_EQ(joined, line);  // nothing lost or doubled
  // Closing punctuation never starts a line.
  for (auto& l : lines) EXPECT_NE(l.runs.front().text.rfind("…", 0), 0u);

  // Latin words break at spaces (the space is dropped at the break); '\n' always breaks.
  st.wrapWidth = 0;
  // A wrap width of 0 turns wrapping off, so the newline alone makes the two lines.
  EXPECT_EQ(eng::TextRenderer::Layout("a\nb", st).size(), 2u);
  int wordW = 0, h = 0;
  TTF_SizeUTF8(font, "hello world", &wordW, &h);
  // Five pixels short of the full text: the two words no longer fit together, but each still fits
  // alone, so there is exactly one break.
  st.wrapWidth = wordW - 5;
  auto words = eng::TextRenderer::Layout("hello world", st);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].runs[0].text, "hello");
  EXPECT_EQ(words[1].runs[0].text, "world");

  // Markup colours survive wrapping.
  st.wrapWidth = 0;
  auto coloured = eng::TextRenderer::Layout("次\n<color=#00bfff>无尽</color>", st);
  ASSERT_EQ(coloured.size(), 2u);
  EXPECT_EQ(coloured[1].runs[0].text, "无尽");
  EXPECT_NEAR(coloured[1].runs[0].color.b, 1.0f, 1e-6f);
}

TEST_F(UiTest, FullScreenRedImageAndOverrideSprite) {
  auto* img = Element("bg", {0, 0, 0, 0})->AddComponent<eng::Image>();
  auto* r = img->GetComponent<eng::UIRect>();
  // Anchors at opposite corners with a zero size stretch the image over the whole canvas, whatever
  // the target size.
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  img->color = {1, 0, 0, 1};
  auto ctx = Canvas2D(320, 180);
  ui().Draw(ctx);
  for (auto [x, y] : {std::pair{0, 0}, {319, 179}, {160, 90}}) EXPECT_EQ(Pixel(x, y), 0xFF0000u) << x << "," << y;

  // A sprite is drawn tinted by the colour; the override wins over it.
  img->color = eng::Color::White();
  // With a white tint the texture colours come through unchanged, so blue means the sprite was
  // drawn and green the override.
  img->sprite = eng::Sprite::Whole(eng::Texture::Solid(4, 4, 0, 0, 255));
  img->overrideSprite = eng::Sprite::Whole(eng::Texture::Solid(4, 4, 0, 255, 0));
  ui().Draw(ctx);
  EXPECT_EQ(Pixel(160, 90), 0x00FF00u);
  img->overrideSprite.reset();
  ui().Draw(ctx);
  EXPECT_EQ(Pixel(160, 90), 0x0000FFu);

  // Inactive elements are not drawn.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  // Without this clear, the blue of the previous draw would remain and hide whether the inactive
  // image was skipped.
  SDL_RenderClear(renderer);
  img->object().SetActive(false);
  ui().Draw(ctx);
  EXPECT_EQ(Pixel(160, 90), 0x000000u);
}

TEST_F(UiTest, NonInteractableButtonDrawsDimmed) {
  auto* a = ImageElement("a", {0, 0, 960, 1080}, {0.9f, 0.9f, 0.9f, 1});
  auto* b = ImageElement("b", {960, 0, 960, 1080}, {0.9f, 0.9f, 0.9f, 1});
  a->object().AddComponent<eng::Button>();
  b->object().AddComponent<eng::Button>()->SetInteractable(false);
  auto ctx = Canvas2D(192, 108);
  ui().Draw(ctx);
  // The target is a tenth of the canvas, so a covers columns 0 to 95 and b columns 96 to 191; each
  // probe lies well inside its own button.
  const uint32_t on = Pixel(40, 50), off = Pixel(150, 50);
  EXPECT_GT(Red(on), 200);
  // Dimming must take off more than a quarter: if the active button reads 230, the other must be
  // below 172.
  EXPECT_LT(Red(off), Red(on) * 3 / 4);
  EXPECT_LT(Green(off), Green(on));
  EXPECT_LT(Blue(off), Blue(on));
}

// Coloured markup reaches the pixels: a red run draws red, the rest in the text colour.
TEST_F(UiTest, MarkupColoursThePixels) {
  auto* t = Element("t", {0, 0, 1920, 1080})->AddComponent<eng::Text>();
  t->SetFontSize(200);
  t->color = {0, 0, 1, 1};
  t->SetText("<color=#FF0000>■■</color>■■");
  auto ctx = Canvas2D(1920, 1080);
  ui().Draw(ctx);
  const int w = t->renderedWidth(), h = t->renderedHeight();
  ASSERT_GT(w, 0);
  // The string is two red squares followed by two in the text colour, so the middle of the picture
  // separates them. Any red in the right half would mean the tag's colour ran past its closing
  // tag.
  int redLeft = 0, blueRight = 0, redRight = 0;
  for (int x = 0; x < w; x += 2)
    for (int y = 0; y < h; y += 4) {
      uint32_t p = Pixel(x, y);
      // Blended edge pixels match neither test, so just clearly red or clearly blue samples are
      // counted.
      bool red = Red(p) > 200 && Blue(p)<50, blue = Blue(p)> 200 && Red(p) < 50;
      if (x < w / 2) redLeft += red;
      else {
        blueRight += blue;
        redRight += red;
      }
    }
  EXPECT_GT(redLeft, 50);
  EXPECT_GT(blueRight, 50);
  EXPECT_EQ(redRight, 0);
}

// White text on a white backdrop vanishes; its outline makes a dark rim that reads, and
// the picture grows by the rim on every side.
TEST_F(UiTest, OutlineDrawsADarkRimAroundWhiteText) {
  ImageElement("bg", {0, 0, 1920, 1080}, {1, 1, 1, 1});
  auto* t = Element("t", {0, 0, 1920, 1080})->AddComponent<eng::Text>();
  t->SetText("我累了吗？");
  t->SetFontSize(100);
  t->SetAlignment(eng::TextAnchor::MiddleCenter);
  auto ctx = Canvas2D(1920, 1080);
  // Counts dark samples in the band around the vertical centre, where the text is placed. The
  // outline colour is about (26, 26, 51) in bytes, well under the limit of 80, while the backdrop
  // and glyphs are white.
  auto dark = [&] {
    int n = 0;
    for (int x = 0; x < 1920; x += 2)
      for (int y = 300; y < 780; y += 2) n += Red(Pixel(x, y)) < 80 && Blue(Pixel(x, y)) < 80;
    return n;
  };
  ui().Draw(ctx);
  const int w0 = t->renderedWidth(), h0 = t->renderedHeight();
  // The baseline: with no dark pixels before the outline is set, the ones counted later must come
  // from it.
  EXPECT_EQ(dark(), 0);
  t->SetOutline({0.1f, 0.1f, 0.2f, 1}, 4);
  ui().Draw(ctx);
  // A rim of 4 on both sides adds 4 + 4 = 8 to each dimension.
  EXPECT_EQ(t->renderedWidth(), w0 + 8);
  EXPECT_EQ(t->renderedHeight(), h0 + 8);
  EXPECT_GT(dark(), 500);
  // the glyphs stay white inside their rim
  int white = 0;
  for (int x = 0; x < 1920; x += 2)
    for (int y = 300; y < 780; y += 2) white += Red(Pixel(x, y)) > 250 && Green(Pixel(x, y)) > 250;
  EXPECT_GT(white, 500);
}

TEST_F(UiTest, TextAlignmentPlacesThePicture) {
  auto* t = Element("t", {0, 0, 1920, 1080})->AddComponent<eng::Text>();
  t->SetText("继续");
  t->SetFontSize(100);
  t->SetAlignment(eng::TextAnchor::LowerRight);
  t->color = {0, 1, 0, 1};
  auto ctx = Canvas2D(1920, 1080);
  ui().Draw(ctx);
  int ink = 0, inkTopLeft = 0;
  for (int x = 0; x < 1920; x += 8)
    for (int y = 0; y < 1080; y += 8) {
      // Faint edge pixels are ignored; the rest must lie in the bottom-right box of the picture's
      // own size. Despite its name, inkTopLeft counts ink anywhere outside that box.
      if (Green(Pixel(x, y)) < 128) continue;
      if (x > 1920 - t->renderedWidth() - 1 && y > 1080 - t->renderedHeight() - 1) ++ink;
      else ++inkTopLeft;
    }
  EXPECT_GT(ink, 5);
  EXPECT_EQ(inkTopLeft, 0);
}

// Immediate-mode labels show in the overlay pass of the frame they were queued in, on top
// of the canvases, and are kept rendered between frames.
TEST_F(UiTest, OverlayLabelsAreDrawnOnceThenForgotten) {
  ImageElement("bg", {0, 0, 1920, 1080}, {0, 0, 0, 1});
  auto ctx = Canvas2D(1920, 1080);
  auto* overlay = rt.Get<eng::UIOverlaySystem>();
  ASSERT_NE(overlay, nullptr);
  // The higher draw order puts the overlay after the canvases, so labels end up on top of them.
  EXPECT_GT(overlay->drawOrder(), ui().drawOrder());
  int calls = 0;
  ui().onOverlay.Add([&] {
    ++calls;
    ui().Label({1920 - 350, 1080 - 35, 350, 35}, "Version：0.1.0", 32, eng::Color::White());
  });

  auto inkInCorner = [&] {
    int n = 0;
    // Label rects count y from the top, unlike element rects: a label at y = 1045 is looked for in
    // pixel rows 1045 to 1079, at the bottom of the screen.
    for (int x = 1920 - 350; x < 1920; x += 2)
      for (int y = 1080 - 35; y < 1080; y += 2) n += Red(Pixel(x, y)) > 128;
    return n;
  };
  ui().Draw(ctx);
  overlay->Draw(ctx);
  EXPECT_EQ(calls, 1);
  EXPECT_GT(inkInCorner(), 10);
  EXPECT_EQ(ui().labelCacheSize(), 1u);
  overlay->Draw(ctx);
  EXPECT_EQ(ui().labelCacheSize(), 1u);  // same label: reused

  // A label queued by a frame without an overlay pass is dropped at its end.
  ui().onOverlay.RemoveAll();
  // The handler was removed first so that it cannot queue its own label again; this one is queued
  // directly and must be gone once the frame ends.
  ui().Label({0, 0, 350, 35}, "继续", 32, eng::Color::White());
  rt.Frame(1.0 / 60);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  overlay->Draw(ctx);
  int ink = 0;
  for (int x = 0; x < 350; x += 2)
    for (int y = 0; y < 35; y += 2) ink += Red(Pixel(x, y)) > 128;
  EXPECT_EQ(ink, 0);
}

TEST_F(UiTest, ClipboardWithoutPlatformKeepsTheTextInMemory) {
  // The in-memory fallback applies when there is no platform, so the test stops here if the
  // fixture ever gains one.
  ASSERT_EQ(rt.platform(), nullptr);
  eng::Clipboard::Set("存档信息");
  EXPECT_EQ(eng::Clipboard::Get(), "存档信息");
  eng::Clipboard::Set("");
  EXPECT_EQ(eng::Clipboard::Get(), "");
}
