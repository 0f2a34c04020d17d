/*
 * Paints the ad screen in a fixed order: background, lighter centre area, title, countdown box,
 * close button and, in test mode, a caption. Later calls cover earlier ones, so the order in Draw
 * matters. Each text goes through DrawLabel, which keeps its texture between frames. Fonts come
 * from the UI system's cache when the runtime has one, otherwise from a cache the view creates on
 * first need.
 */
#include "engine/ads/ad_panel_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.hpp"
#include "engine/ui/font_cache.hpp"
#include "engine/ui/text_renderer.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

AdPanelView::AdPanelView(Runtime& rt) : rt_(rt) {}
AdPanelView::~AdPanelView() = default;

FontCache* AdPanelView::Fonts() {
  if (auto* ui = rt_.Get<UISystem>()) return &ui->fonts();
  if (!own_) own_ = std::make_unique<FontCache>(&rt_.log());
  return own_.get();
}

void AdPanelView::DrawLabel(SDL_Renderer* r, Label& l, const std::string& text, int px, float cx, float cy) {
  // A new label has px 0 and Draw asks for at least 10, so the first call for each label renders
  // it.
  if (text != l.text || px != l.px) {
    l.text = text;
    l.px = px;
    TextStyle st;
    st.font = Fonts()->Get(px);
    st.richText = false;
    l.texture.Reset(TextRenderer::Render(text, st));
  }
  TextTexture& t = l.texture;
  SDL_Texture* tex = t.For(r);
  if (!tex) return;
  // Rounded after centring: a 101 px wide texture centred on 960 would start at 909.5 and is
  // placed at 910.
  SDL_Rect dst{static_cast<int>(std::lround(cx - t.width() / 2.0f)),
               static_cast<int>(std::lround(cy - t.height() / 2.0f)), t.width(), t.height()};
  SDL_RenderCopy(r, tex, nullptr, &dst);
}

void AdPanelView::Draw(DrawContext& ctx, int secondsLeft, bool testMode, Rect close) {
  SDL_Renderer* r = ctx.renderer;
  if (!r) return;
  const float w = static_cast<float>(ctx.width), h = static_cast<float>(ctx.height);
  // Font sizes follow the screen height (1080 px: title 64 px).
  const int titlePx = std::max(12, static_cast<int>(h * 0.06f));
  const int smallPx = std::max(10, static_cast<int>(h * 0.035f));

  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 18, 18, 24, 255);
  SDL_RenderFillRect(r, nullptr);
  // The "video": a lighter 16:9 area in the middle.
  const float vw = std::min(w * 0.8f, h * 0.7f * 16.0f / 9.0f), vh = vw * 9.0f / 16.0f;
  // At 1920x1080 the height limit wins: vw = min(1536, 1344) = 1344 and vh = 756, placed at x 288,
  // y 162 + 43.2 = 205.2.
  SDL_FRect video{(w - vw) / 2, (h - vh) / 2 + h * 0.04f, vw, vh};
  SDL_SetRenderDrawColor(r, 52, 58, 76, 255);
  SDL_RenderFillRectF(r, &video);

  DrawLabel(r, title_, "广告", titlePx, w / 2, h * 0.08f);

  // Countdown in a box at the top left.
  const float box = close.w;
  SDL_FRect countBox{h * 0.03f, h * 0.03f, box, box};
  SDL_SetRenderDrawColor(r, 70, 70, 82, 255);
  SDL_RenderFillRectF(r, &countBox);
  DrawLabel(r, count_, std::to_string(secondsLeft), smallPx, countBox.x + box / 2, countBox.y + box / 2);

  // Close button; pointer coordinates have their origin at the bottom-left.
  SDL_FRect cb{close.x, h - close.y - close.h, close.w, close.h};
  // On a 1080 px high screen a 76 px button with close.y 972 lands 1080 - 972 - 76 = 32 px from
  // the top.
  SDL_SetRenderDrawColor(r, 90, 90, 104, 255);
  SDL_RenderFillRectF(r, &cb);
  DrawLabel(r, closeMark_, "×", std::max(10, static_cast<int>(close.h * 0.8f)), cb.x + cb.w / 2, cb.y + cb.h / 2);

  if (testMode) DrawLabel(r, test_, "测试模式", smallPx, w / 2, h * 0.94f);
}

}  // namespace eng
