#include "engine/ui/text.hpp"

#include <cmath>

#include "engine/core/registry.hpp"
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

void Text::Refresh(float scale, int rectWidthPixels) {
  const int px = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
  const int wrapW = wrap_ ? std::max(1, rectWidthPixels) : 0;
  // Alpha is applied when drawing, so fades do not re-render.
  const Color rgb{color.r, color.g, color.b, 1};
  if (renderedVersion_ == version_ && renderedPx_ == px && renderedWrap_ == wrapW && renderedRgb_ == rgb) return;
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
  pic_ = Texture::FromSurface(TextRenderer::Render(text_, st));
  ++renderCount_;
}

void Text::DrawGraphic(SDL_Renderer* r, const SDL_FRect& dst, float scale, Vec2 zoom) {
  const float zx = std::abs(zoom.x), zy = std::abs(zoom.y);
  if (zx <= 0 || zy <= 0) return;
  Refresh(scale, static_cast<int>(std::lround(dst.w / zx)));
  if (!pic_) return;
  // The tint's RGB darkens everything (disabled looks); colours of the markup are baked.
  const Color c{tint().r, tint().g, tint().b, drawColor().a};
  if (c.a <= 0) return;
  const float w = static_cast<float>(pic_->width()) * zx, h = static_cast<float>(pic_->height()) * zy;
  const int ha = HorizontalOf(alignment_), va = VerticalOf(alignment_);
  float x = ha == 0 ? dst.x : ha == 1 ? dst.x + (dst.w - w) / 2 : dst.x + dst.w - w;
  float y = va == 0 ? dst.y : va == 1 ? dst.y + (dst.h - h) / 2 : dst.y + dst.h - h;
  // unscaled text snaps to whole pixels, so it stays crisp
  const bool plain = zx == 1 && zy == 1;
  SDL_FRect out{plain ? std::round(x) : x, plain ? std::round(y) : y, w, h};
  DrawTarget(r).Draw(*pic_, SDL_Rect{0, 0, pic_->width(), pic_->height()}, out, c, Flips{});
}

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
      .Field<bool>("raycastTarget", &Text::raycastTarget);
}

}  // namespace eng
