#pragma once
// A part of a picture prepared for one software renderer: resampled to the whole-pixel
// size it is drawn at, flipped, tinted and in the pixel format of the renderer's surface,
// so that drawing it is a plain unscaled blit (see DrawTarget). Fully transparent rows
// and columns around the content are cut off, and the rest is cut into pieces that are
// opaque (copied without blending) or mixed (alpha blended); clear parts are skipped.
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
  size_t bytes() const { return static_cast<size_t>(box_.w) * static_cast<size_t>(box_.h) * 4; }
  uint64_t lastUsed = 0;  // DrawTarget::frame() of the last draw
  // Made ahead by a scene's load (Texture::Prepare): kept however long it waits unused,
  // as a panel that shows only at the goal does.
  bool kept = false;

 private:
  void Destroy();
  CopyKey key_;
  SDL_Texture* tex_ = nullptr;
  SDL_Rect box_{0, 0, 0, 0};
  std::vector<Piece> pieces_;
};

}  // namespace eng
