/*
 * Draws a sprite, or a blended rectangle when no usable texture exists, into the rect the caller
 * laid out. Fit is shared by drawing and preparing, so both derive source and destination the same
 * way; preparing uses a zoom of 1.
 */
#include "engine/ui/image.hpp"

#include <cmath>

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/render/draw_target.hpp"
#include "engine/render/texture.hpp"

namespace eng {

namespace {
// Clamping first keeps the cast in range; 0.5 gives 127.5, which rounds to 128.
Uint8 To8(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); }
}  // namespace

void Image::DrawGraphic(SDL_Renderer* r, const SDL_FRect& dstIn, float, Vec2 zoom) {
  const Color c = drawColor();
  if (c.a <= 0 || dstIn.w <= 0 || dstIn.h <= 0) return;
  const std::shared_ptr<Sprite>& sp = activeSprite();
  if (!sp || !sp->texture || !sp->texture->available()) {
    // a plain colour, as a panel's full-screen dim
    DrawTarget(r).FillBlended(dstIn, To8(c.r), To8(c.g), To8(c.b), To8(c.a));
    return;
  }
  SDL_Rect src;
  SDL_FRect dst;
  Fit(*sp, dstIn, zoom, src, dst);
  DrawTarget(r).Draw(*sp->texture, src, dst, c, Flips{});
}

// Reads sp.texture when the sprite's rect is empty, so callers check the texture first.
void Image::Fit(const Sprite& sp, const SDL_FRect& in, Vec2 zoom, SDL_Rect& src, SDL_FRect& dst) const {
  dst = in;
  const Rect& sr = sp.rect;
  if (preserveAspect && sr.w > 0 && sr.h > 0 && zoom.x != 0 && zoom.y != 0) {
    // fitted in the laid-out rect, then scaled with it
    const float zx = std::abs(zoom.x), zy = std::abs(zoom.y);
    // The zoom is divided out before choosing the factor and put back afterwards, so an uneven
    // zoom stretches the picture with its element. A 100x100 sprite in a 400x100 dst at zoom (2,
    // 1) has a 200x100 laid-out rect: k is 1, the result 200x100, and x moves right by 100.
    const float k = std::min(dst.w / zx / sr.w, dst.h / zy / sr.h);
    const float w = sr.w * k * zx, h = sr.h * k * zy;
    dst = {dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
  }
  src = {static_cast<int>(sr.x), static_cast<int>(sr.y), static_cast<int>(sr.w), static_cast<int>(sr.h)};
  if (src.w <= 0 || src.h <= 0) src = {0, 0, sp.texture->width(), sp.texture->height()};
}

void Image::PrepareGraphic(SDL_Renderer* r, const SDL_FRect& in) {
  // Both sprites are prepared, not just the active one, so swapping the override later finds
  // either ready.
  for (const std::shared_ptr<Sprite>* sp : {&sprite, &overrideSprite}) {
    if (!*sp || !(*sp)->texture || in.w <= 0 || in.h <= 0) continue;
    SDL_Rect src;
    SDL_FRect dst;
    Fit(**sp, in, Vec2{1, 1}, src, dst);
    DrawTarget(r).Prepare(*(*sp)->texture, src, dst, Flips{});
  }
}

void Image::AfterPrepare() {
  for (const std::shared_ptr<Sprite>* sp : {&sprite, &overrideSprite})
    if (*sp && (*sp)->texture) (*sp)->texture->ReleasePixelsIfLarge();
}

void Image::Register(TypeRegistry& reg) {
  reg.Component<Image>("Image")
      .Field("sprite", &Image::sprite)
      .Field("overrideSprite", &Image::overrideSprite)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field<Color>("color", &Image::color)
      .Field<bool>("raycastTarget", &Image::raycastTarget);
}

}  // namespace eng
