#pragma once
// Draws pictures on one renderer. Positions are in the renderer's logical units (the
// logical screen, 1080 high, on the window and headless; SDL scales them to the output).
//
// SDL's software renderer falls back to generic per-pixel loops as soon as a blit is
// scaled, tinted or between pixel formats: 10-20 ns a pixel against 0.2 for a copy and
// ~2.5 for an alpha blend, so a 720p frame of full-screen layers cost ~20 ms. There every
// picture is drawn from a copy made at the whole-pixel size, flips, tint and pixel format
// it lands in (Texture::CopyFor, TextureCopy): edges fall on whole output pixels, so cells
// and sprites laid side by side meet without seams. Accelerated renderers draw the
// picture itself, tinted and scaled by the GPU.
#include <SDL_render.h>
#include <SDL_surface.h>

#include <cstdint>

#include "engine/core/math.hpp"
#include "engine/render/texture_copy.hpp"

namespace eng {

class Texture;

// Tiled's tile flips: left-right, top-bottom, and over the main diagonal (applied first).
struct Flips {
  bool h = false, v = false, d = false;
  uint8_t bits() const { return static_cast<uint8_t>((h ? 1 : 0) | (v ? 2 : 0) | (d ? 4 : 0)); }
};

class DrawTarget {
 public:
  explicit DrawTarget(SDL_Renderer* r);

  SDL_Renderer* renderer() const { return r_; }
  bool software() const { return software_; }
  // Output pixels per logical unit.
  float scaleX() const { return sx_; }
  float scaleY() const { return sy_; }
  // Software renderer: pixel format of the surface it draws into, and whether scaled
  // copies are filtered (SDL_HINT_RENDER_SCALE_QUALITY linear or best) or nearest.
  uint32_t format() const { return format_; }
  bool linear() const { return linear_; }

  // Part src of t (texture pixels) into dst (logical units, top-left origin), tinted by c
  // and mirrored by f.h / f.v; turned by angle degrees clockwise about centre (logical
  // units from dst's corner; nullptr: dst's middle).
  void Draw(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, Color c, Flips f, double angle = 0,
            const SDL_FPoint* centre = nullptr) const;
  // A grid cell given by its edges in logical units, with all three flips. Cells that share
  // edge values meet without a gap or an overlap at any output scale.
  void DrawCell(Texture& t, const SDL_Rect& src, float left, float top, float right, float bottom, Color c,
                Flips f) const;

  // Makes ready what Draw (or DrawCell, with its cell edges) would draw with, without
  // drawing: on a software renderer the copy at the drawn pixel size. The texture's
  // pixels may be released afterwards (Texture::ReleasePixels).
  void Prepare(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, Flips f, double angle = 0) const;

  // Logical rect that SDL's software renderer turns into exactly these output pixels (it
  // multiplies by the scale and truncates toward zero).
  SDL_FRect ToLogical(const SDL_Rect& px) const;

  // A plain colour over dst (logical units), alpha blended as SDL_RenderFillRectF blends
  // it. On a software renderer drawing into a known surface (SetSurface, or its window's)
  // without an offset viewport or a clip, the pixels are blended here in 16-bit lanes the
  // compiler vectorises: a 1080p dim in ~0.5 ms instead of SDL's ~4 ms per-pixel loop.
  void FillBlended(const SDL_FRect& dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a) const;

  // The surface a software renderer draws into, when pixels may be written into it here:
  // known (SetSurface, or its window's), 32-bit with whole-byte channels, no render
  // target, no clip, the viewport over the whole surface. clip: the output pixels to
  // write. nullptr otherwise (SDL draws then). Flush the renderer before writing.
  SDL_Surface* DirectSurface(SDL_Rect& clip) const;

  // A software renderer drawing into a surface of its own (no window) names the surface's
  // format here (RGBA32 is assumed otherwise). Forgotten by Texture::ReleaseRenderer.
  static void SetSurfaceFormat(SDL_Renderer* r, uint32_t format);
  // The same naming the surface itself (FillBlended writes into it).
  static void SetSurface(SDL_Renderer* r, SDL_Surface* s);
  static void ForgetRenderer(SDL_Renderer* r);
  // Drawn frames so far: copies are aged by it. RenderSystem advances it once a frame.
  static uint64_t frame();
  static void NextFrame();

 private:
  void DrawPixels(Texture& t, const SDL_Rect& src, const SDL_Rect& px, Color c, Flips f) const;
  bool KeyFor(const SDL_Rect& src, const SDL_Rect& px, Color c, Flips f, CopyKey& key) const;
  SDL_Renderer* r_ = nullptr;
  bool software_ = false, linear_ = false;
  float sx_ = 1, sy_ = 1;
  int outW_ = 0, outH_ = 0;  // viewport, output pixels
  uint32_t format_ = 0;
};

}  // namespace eng
