#pragma once
// A part of a picture prepared for one software renderer: resampled to the whole-pixel
// size it is drawn at, flipped, tinted and in the pixel format of the renderer's surface,
// so that drawing it is a plain unscaled blit (see DrawTarget). Fully transparent rows
// and columns around the content are cut off, and the rest is cut into pieces that are
// opaque (copied without blending) or mixed (alpha blended); clear parts are skipped and
// hold no memory.
//
// Only the pieces' pixels are kept. Where the renderer draws into a surface this code can
// write (DrawTarget::DirectSurface) they are written there directly: opaque pieces row by
// row, mixed ones blended four pixels at a time with SDL's own blend to the bit (SDL's
// per-pixel loop costs ~2.5 ns a pixel, half of a 1080p frame). An SDL texture of the
// kept box is made only for the other cases (a tint or fade applied at draw, a clip, an
// offset viewport).
#include <SDL_render.h>
#include <SDL_surface.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class DrawTarget;

struct CopyKey {
  SDL_Renderer* renderer = nullptr;
  SDL_Rect src{0, 0, 0, 0};                    // part of the picture, pixels
  int w = 0, h = 0;                            // drawn size, output pixels
  uint8_t flips = 0;                           // Flips::bits()
  uint8_t r = 255, g = 255, b = 255, a = 255;  // tint baked into the pixels
  bool white() const { return (r & g & b & a) == 255; }
  bool SameShape(const CopyKey& o) const {
    return renderer == o.renderer && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h &&
           flips == o.flips;
  }
  bool operator==(const CopyKey& o) const {
    return SameShape(o) && w == o.w && h == o.h && r == o.r && g == o.g && b == o.b && a == o.a;
  }
};

class TextureCopy {
 public:
  struct Piece {
    SDL_Rect rect;  // in the kept box
    bool opaque;
    size_t at = 0;  // first pixel in the kept pixels (rect.w * rect.h of them, row by row)
  };

  TextureCopy() = default;
  ~TextureCopy();
  TextureCopy(TextureCopy&& o) noexcept;
  TextureCopy& operator=(TextureCopy&& o) noexcept;
  TextureCopy(const TextureCopy&) = delete;
  TextureCopy& operator=(const TextureCopy&) = delete;

  // Made from an RGBA32 surface for key; false when SDL cannot make the texture.
  static bool Make(const DrawTarget& target, SDL_Surface* rgba, const CopyKey& key, TextureCopy& out);

  // Draws with the top-left corner at output pixel (x, y) of the renderer's viewport.
  // A tint not baked in (any byte below 255) is applied by SDL; with alpha every piece blends.
  void Draw(const DrawTarget& target, int x, int y, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255,
            uint8_t a = 255) const;

  const CopyKey& key() const { return key_; }
  // The kept box inside the w x h copy (empty when every pixel is transparent).
  const SDL_Rect& box() const { return box_; }
  const std::vector<Piece>& pieces() const { return pieces_; }
  // Memory held: the pieces' pixels, and the SDL texture once one was needed.
  size_t bytes() const;
  // Whether the SDL texture has been made (a draw that could not write the pixels itself).
  bool hasTexture() const { return tex_ != nullptr; }
  uint64_t lastUsed = 0;  // DrawTarget::frame() of the last draw
  // Made ahead by a scene's load (Texture::Prepare): kept however long it waits unused,
  // as a panel that shows only at the goal does.
  bool kept = false;

 private:
  void Destroy();
  bool DrawDirect(const DrawTarget& target, int x, int y) const;
  SDL_Texture* Texture() const;
  CopyKey key_;
  uint32_t format_ = 0;        // of the pixels: the target's, with alpha unless every piece is opaque
  uint32_t surface_ = 0;       // the target surface's format they were made for
  bool alphaCleared_ = false;  // opaque pieces hold alpha 0 (a target without alpha), as SDL's copy leaves it
  mutable SDL_Texture* tex_ = nullptr;
  SDL_Rect box_{0, 0, 0, 0};
  std::vector<Piece> pieces_;
  std::vector<uint32_t> pixels_;
};

}  // namespace eng
