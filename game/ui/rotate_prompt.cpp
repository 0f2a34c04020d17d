/*
 * Blocks play while the output is taller than wide. AfterInput compares the two sides, suspends
 * time when the answer changes and drops presses for as long as the prompt shows. Draw reads the
 * same flag and paints a dark sheet, two phone outlines and two lines of text, which are rendered
 * again only when the picture's width changes.
 */
#include "game/ui/rotate_prompt.hpp"

#include <SDL_render.h>

#include <algorithm>

#include "engine/core/logical_screen.hpp"
#include "engine/core/runtime.hpp"
#include "engine/ui/text_renderer.hpp"
#include "engine/ui/ui_system.hpp"

namespace dichroma {

void InstallRotatePrompt(eng::Runtime& rt) {
  if (!rt.Get<RotatePrompt>()) rt.AddSystem<RotatePrompt>(rt);
}

void RotatePrompt::AfterInput() {
  eng::Platform* p = rt_.platform();
  // Without a platform the logical size stands in; it is wider than tall, so the prompt stays off.
  const eng::Vec2 out = p ? p->OutputSize() : eng::kLogicalSize;
  const bool portrait = out.y > out.x;
  if (portrait != showing_) {
    showing_ = portrait;
    rt_.time().SetSuspended(portrait);
  }
  // nothing pressed behind the prompt reaches the game
  if (showing_) rt_.input().DropPresses();
}

void RotatePrompt::Draw(eng::DrawContext& ctx) {
  SDL_Renderer* r = ctx.renderer;
  if (!showing_ || !r) return;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return;
  // the picture's own pixels, not the letterboxed logical screen
  int lw = 0, lh = 0;
  // Kept for the last line to restore; otherwise later drawing would go on in raw pixels.
  SDL_RenderGetLogicalSize(r, &lw, &lh);
  SDL_RenderSetLogicalSize(r, 0, 0);
  SDL_RenderSetViewport(r, nullptr);
  SDL_RenderSetScale(r, 1, 1);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 20, 15, 36, 235);
  SDL_RenderFillRect(r, nullptr);

  if (renderedFor_ != w) {
    renderedFor_ = w;
    auto* ui = rt_.Get<eng::UISystem>();
    eng::TextStyle st;
    st.alignment = eng::TextAnchor::MiddleCenter;
    st.wrapWidth = w * 9 / 10;
    st.font = ui ? ui->fonts().Get(std::max(18, w / 11)) : nullptr;
    text_.Reset(eng::TextRenderer::Render(kText, st));
    st.font = ui ? ui->fonts().Get(std::max(12, w / 22)) : nullptr;
    st.color = eng::Color{0.78f, 0.82f, 0.91f, 1};
    subText_.Reset(eng::TextRenderer::Render(kSubText, st));
  }
  // a phone turned a quarter: an upright frame and a landscape one beside it
  const int fw = w / 6, fh = fw * 16 / 9;
  // At 1080 x 1920, fw is 180, fh 320 and cy 692: the upright frame spans x 300 to 480, the turned
  // one 530 to 850, their centres both 150 from the middle.
  const int cy = h / 2 - fh / 2 - w / 10;
  SDL_SetRenderDrawColor(r, 200, 208, 232, 255);
  const SDL_Rect upright{w / 2 - fw - fw / 3, cy, fw, fh};
  const SDL_Rect turned{w / 2 + fw / 3 - fh / 2 + fw / 2, cy + (fh - fw) / 2, fh, fw};
  // Nested one-pixel outlines make the border: 9 deep at width 1080, never under 2.
  for (int i = 0; i < std::max(2, w / 120); ++i) {
    const SDL_Rect a{upright.x + i, upright.y + i, upright.w - 2 * i, upright.h - 2 * i};
    const SDL_Rect b{turned.x + i, turned.y + i, turned.w - 2 * i, turned.h - 2 * i};
    SDL_RenderDrawRect(r, &a);
    SDL_RenderDrawRect(r, &b);
  }
  int y = cy + fh + w / 12;
  for (eng::TextTexture* t : {&text_, &subText_}) {
    SDL_Texture* tex = t->For(r);
    if (!tex) continue;
    const SDL_Rect dst{(w - t->width()) / 2, y, t->width(), t->height()};
    SDL_RenderCopy(r, tex, nullptr, &dst);
    y += t->height() + w / 40;
  }
  SDL_RenderSetLogicalSize(r, lw, lh);
}

}  // namespace dichroma
