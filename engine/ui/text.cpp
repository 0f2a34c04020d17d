/*
 * Holds a text's settings and a cached picture of them, and draws that picture into a rect. The
 * setters store a value and raise the version only when it differs from the old one; they render
 * nothing themselves. DrawGraphic calls Refresh, which compares the version, pixel size, wrap
 * width and colour with those of the last picture and renders again only on a difference. The
 * outline is worked into the pixels at that point, while alpha and tint are applied at each draw.
 */
#include "engine/ui/text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/draw_target.hpp"
#include "engine/ui/text_renderer.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

void Text::SetText(std::string_view t) {
  if (t == text_) return;
  text_.assign(t);
  Touch();
}
void Text::SetFontSize(int size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  Touch();
}
void Text::SetAlignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  Touch();
}
void Text::SetLineSpacing(float s) {
  if (s == lineSpacing_) return;
  lineSpacing_ = s;
  Touch();
}
void Text::SetWrap(bool w) {
  if (w == wrap_) return;
  wrap_ = w;
  Touch();
}
void Text::SetRichText(bool r) {
  if (r == richText_) return;
  richText_ = r;
  Touch();
}
void Text::SetFont(std::string file, int faceIndex) {
  if (file == font_ && faceIndex == fontIndex_) return;
  font_ = std::move(file);
  fontIndex_ = faceIndex;
  Touch();
}

void Text::SetOutline(Color c, float width) {
  if (c == outlineColor_ && width == outlineWidth_) return;
  outlineColor_ = c;
  outlineWidth_ = width;
  Touch();
}

namespace {
// The picture grown by `radius` pixels on every side, the glyphs over a rim of colour c
// (the alpha of the glyphs spread over a disk). Takes and returns ownership.
SDL_Surface* WithOutline(SDL_Surface* src, int radius, Color c) {
  if (!src || radius <= 0) return src;
  // The loops below read four bytes per pixel with alpha at index 3, so other formats are
  // converted first. Once a conversion was tried the source is freed, even if it failed.
  SDL_Surface* in =
      src->format->format == SDL_PIXELFORMAT_RGBA32 ? src : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  if (in != src) SDL_FreeSurface(src);
  if (!in) return nullptr;
  const int w = in->w + 2 * radius, h = in->h + 2 * radius;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  // If the larger picture cannot be made, the text is returned without its rim.
  if (!out) return in;
  auto px = [](SDL_Surface* s, int x, int y) { return static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4; };
  const float cr = Clamp01(c.r) * 255, cg = Clamp01(c.g) * 255, cb = Clamp01(c.b) * 255, ca = Clamp01(c.a);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // rim: the strongest glyph alpha within the disk
      int rim = 0;
      // Rows stop once the rim is 255, since no alpha can be higher.
      for (int dy = -radius; dy <= radius && rim < 255; ++dy) {
        const int sy = y - radius + dy;
        if (sy < 0 || sy >= in->h) continue;
        for (int dx = -radius; dx <= radius; ++dx) {
          const int sx = x - radius + dx;
          // Disk test: at radius 2 the offset (1,1) gives 2 <= 4 and counts, (2,1) gives 5 > 4 and
          // does not.
          if (sx < 0 || sx >= in->w || dx * dx + dy * dy > radius * radius) continue;
          rim = std::max<int>(rim, px(in, sx, sy)[3]);
        }
      }
      const int sx = x - radius, sy = y - radius;
      const Uint8* g = sx >= 0 && sx < in->w && sy >= 0 && sy < in->h ? px(in, sx, sy) : nullptr;
      const float ga = g ? g[3] / 255.0f : 0, ra = rim / 255.0f * ca;
      // the glyph over the rim
      const float a = ga + ra * (1 - ga);
      Uint8* o = px(out, x, y);
      if (a <= 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      // The output alpha is straight, so the weighted colours are divided by a; that is why a
      // pixel with a of 0 is handled before. White glyph at ga 0.5 over an opaque black rim: a =
      // 0.5 + 1 * 0.5 = 1, colour = 255 * 0.5 / 1, rounded to 128.
      auto mix = [&](int ch, float rimC) {
        const float gc = g ? g[ch] : 0;
        return static_cast<Uint8>(std::lround((gc * ga + rimC * ra * (1 - ga)) / a));
      };
      o[0] = mix(0, cr);
      o[1] = mix(1, cg);
      o[2] = mix(2, cb);
      o[3] = static_cast<Uint8>(std::lround(a * 255));
    }
  SDL_FreeSurface(in);
  return out;
}
}  // namespace

void Text::Refresh(float scale, int rectWidthPixels) {
  const int px = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
  // 0 means no wrapping to the renderer, so a wrapped text in a rect of no width uses 1 instead.
  // With wrap off the width stays out of the comparison, and resizing the rect does not render
  // again.
  const int wrapW = wrap_ ? std::max(1, rectWidthPixels) : 0;
  // Alpha is applied when drawing, so fades do not re-render.
  const Color rgb{color.r, color.g, color.b, 1};
  if (renderedVersion_ == version_ && renderedPx_ == px && renderedWrap_ == wrapW && renderedRgb_ == rgb) return;
  // Recorded before rendering, so a text that yields no picture is not tried again at every draw.
  renderedVersion_ = version_;
  renderedPx_ = px;
  renderedWrap_ = wrapW;
  renderedRgb_ = rgb;
  UISystem* ui = runtime().Get<UISystem>();
  TextStyle st;
  st.font = ui ? ui->fonts().Get(font_, fontIndex_, px) : nullptr;
  st.color = rgb;
  st.alignment = alignment_;
  st.lineSpacing = lineSpacing_;
  st.richText = richText_;
  st.wrapWidth = wrapW;
  SDL_Surface* surf = TextRenderer::Render(text_, st);
  // The width follows the scale but is at least one pixel, so a thin outline does not vanish at
  // small scales.
  if (outlineWidth_ > 0)
    surf = WithOutline(surf, std::max(1, static_cast<int>(std::lround(outlineWidth_ * scale))), outlineColor_);
  pic_ = Texture::FromSurface(surf);
  ++renderCount_;
}

void Text::DrawGraphic(SDL_Renderer* r, const SDL_FRect& dst, float scale, Vec2 zoom) {
  const float zx = std::abs(zoom.x), zy = std::abs(zoom.y);
  // Also keeps the divisions by zoom below from dividing by zero.
  if (zx <= 0 || zy <= 0) return;
  // dst is already zoomed; dividing gives the laid-out width. A dst.w of 300 at zoom 1.5 is 200,
  // the same wrap width as at zoom 1.
  Refresh(scale, static_cast<int>(std::lround(dst.w / zx)));
  if (!pic_) return;
  // The tint's RGB darkens everything (disabled looks); colours of the markup are baked.
  const Color c{tint().r, tint().g, tint().b, drawColor().a};
  if (c.a <= 0) return;
  const float w = static_cast<float>(pic_->width()) * zx, h = static_cast<float>(pic_->height()) * zy;
  const int ha = HorizontalOf(alignment_), va = VerticalOf(alignment_);
  // A picture larger than the rect is not shrunk: centred, 140 pixels in a rect of 100 start 20
  // before its left edge and end 20 past its right.
  float x = ha == 0 ? dst.x : ha == 1 ? dst.x + (dst.w - w) / 2 : dst.x + dst.w - w;
  float y = va == 0 ? dst.y : va == 1 ? dst.y + (dst.h - h) / 2 : dst.y + dst.h - h;
  // unscaled text snaps to whole pixels, so it stays crisp
  const bool plain = zx == 1 && zy == 1;
  SDL_FRect out{plain ? std::round(x) : x, plain ? std::round(y) : y, w, h};
  DrawTarget(r).Draw(*pic_, SDL_Rect{0, 0, pic_->width(), pic_->height()}, out, c, Flips{});
}

// The fields bind to the members, not the setters, so the version is not raised by them. The first
// draw renders anyway, as version_ starts at 1 and renderedVersion_ at 0.
void Text::Register(TypeRegistry& reg) {
  reg.Component<Text>("Text")
      .Field("text", &Text::text_)
      .Field("fontSize", &Text::fontSize_)
      .Field("alignment", &Text::alignment_)
      .Field("lineSpacing", &Text::lineSpacing_)
      .Field("wrap", &Text::wrap_)
      .Field("richText", &Text::richText_)
      .Field("font", &Text::font_)
      .Field("fontIndex", &Text::fontIndex_)
      .Field<Color>("color", &Text::color)
      .Field<Color>("outlineColor", &Text::outlineColor_)
      .Field("outlineWidth", &Text::outlineWidth_)
      .Field<bool>("raycastTarget", &Text::raycastTarget);
}

}  // namespace eng
