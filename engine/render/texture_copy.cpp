#include "engine/render/texture_copy.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/render/draw_target.hpp"

namespace eng {

namespace {

// Pieces are found on a grid of blocks this size (output pixels): big enough that a
// 720p layer is a few dozen blits (~0.3 us each), small enough to skip the sky between
// buildings and to copy the bodies of hills without blending.
constexpr int kBlockW = 32, kBlockH = 16;
// More pieces than this: one blended blit per band of rows instead.
constexpr size_t kMaxPieces = 96;

enum class Kind : uint8_t { Empty, Opaque, Mixed };

bool Is8888(uint32_t f) {
  switch (f) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_RGBX8888:
    case SDL_PIXELFORMAT_BGRX8888:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_BGRA8888: return true;
    default: return false;
  }
}

// SDL's fast blend wants the colour channels where the target has them, plus alpha.
uint32_t WithAlpha(uint32_t f) {
  switch (f) {
    case SDL_PIXELFORMAT_RGB888: return SDL_PIXELFORMAT_ARGB8888;
    case SDL_PIXELFORMAT_BGR888: return SDL_PIXELFORMAT_ABGR8888;
    case SDL_PIXELFORMAT_RGBX8888: return SDL_PIXELFORMAT_RGBA8888;
    case SDL_PIXELFORMAT_BGRX8888: return SDL_PIXELFORMAT_BGRA8888;
    default: return Is8888(f) ? f : static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888);
  }
}

const uint8_t* PixelAt(const SDL_Surface* s, int x, int y) {
  return static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + x * 4;
}

// Whether the pixels of a rect of a w-wide RGBA32 buffer are all clear, all opaque or mixed.
Kind KindOf(const std::vector<uint8_t>& px, int w, const SDL_Rect& r) {
  bool any = false, all = true;
  for (int y = r.y; y < r.y + r.h; ++y) {
    const uint8_t* a = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(r.x)) * 4 + 3];
    for (int x = 0; x < r.w; ++x, a += 4) {
      any = any || *a != 0;
      all = all && *a == 255;
    }
  }
  return all ? Kind::Opaque : any ? Kind::Mixed : Kind::Empty;
}

// Bands of rows across the box: opaque ones (every pixel 255) copied, mixed ones blended,
// clear ones skipped; opaque or clear stretches shorter than a block join the mixed.
std::vector<TextureCopy::Piece> RowBands(const std::vector<uint8_t>& px, int w, const SDL_Rect& box) {
  std::vector<TextureCopy::Piece> bands;
  std::vector<Kind> kinds;
  for (int y = 0; y < box.h; ++y) kinds.push_back(KindOf(px, w, SDL_Rect{box.x, box.y + y, box.w, 1}));
  for (int y = 0; y < box.h;) {
    int end = y + 1;
    while (end < box.h && kinds[size_t(end)] == kinds[size_t(y)]) ++end;
    Kind k = kinds[size_t(y)];
    if (k != Kind::Mixed && end - y < kBlockH) k = Kind::Mixed;
    const bool opaque = k == Kind::Opaque;
    if (k != Kind::Empty) {
      TextureCopy::Piece* last = bands.empty() ? nullptr : &bands.back();
      if (last && last->opaque == opaque && last->rect.y + last->rect.h == y) last->rect.h += end - y;
      else bands.push_back({SDL_Rect{0, y, box.w, end - y}, opaque});
    }
    y = end;
  }
  return bands;
}

// The box cut into opaque and mixed pieces on a grid of blocks (clear blocks left out):
// blocks of a row joined left to right while of one kind, and each piece joined to the
// one just above it when they line up.
std::vector<TextureCopy::Piece> MakePieces(const std::vector<uint8_t>& px, int w, const SDL_Rect& box) {
  std::vector<TextureCopy::Piece> pieces;
  for (int by = 0; by < box.h; by += kBlockH) {
    const int bh = std::min(kBlockH, box.h - by);
    const size_t rowFrom = pieces.size();
    Kind last = Kind::Empty;
    for (int bx = 0; bx < box.w; bx += kBlockW) {
      const int bw = std::min(kBlockW, box.w - bx);
      const Kind k = KindOf(px, w, SDL_Rect{box.x + bx, box.y + by, bw, bh});
      if (k != Kind::Empty && k == last) pieces.back().rect.w += bw;
      else if (k != Kind::Empty) pieces.push_back({SDL_Rect{bx, by, bw, bh}, k == Kind::Opaque});
      last = k;
    }
    // A piece of this row that lines up with one ending just above grows that one.
    size_t keep = rowFrom;
    for (size_t i = rowFrom; i < pieces.size(); ++i) {
      const TextureCopy::Piece p = pieces[i];
      auto up = std::find_if(pieces.begin(), pieces.begin() + static_cast<ptrdiff_t>(rowFrom), [&](const auto& u) {
        return u.rect.x == p.rect.x && u.rect.w == p.rect.w && u.opaque == p.opaque && u.rect.y + u.rect.h == by;
      });
      if (up != pieces.begin() + static_cast<ptrdiff_t>(rowFrom)) up->rect.h += bh;
      else pieces[keep++] = p;
    }
    pieces.resize(keep);
    if (pieces.size() > kMaxPieces) return RowBands(px, w, box);
  }
  return pieces;
}

}  // namespace

TextureCopy::~TextureCopy() { Destroy(); }

TextureCopy::TextureCopy(TextureCopy&& o) noexcept { *this = std::move(o); }

TextureCopy& TextureCopy::operator=(TextureCopy&& o) noexcept {
  if (this == &o) return *this;
  Destroy();
  key_ = o.key_;
  tex_ = o.tex_;
  box_ = o.box_;
  pieces_ = std::move(o.pieces_);
  lastUsed = o.lastUsed;
  kept = o.kept;
  o.tex_ = nullptr;
  o.box_ = {0, 0, 0, 0};
  return *this;
}

void TextureCopy::Destroy() {
  if (tex_) SDL_DestroyTexture(tex_);
  tex_ = nullptr;
}

bool TextureCopy::Make(const DrawTarget& target, SDL_Surface* rgba, const CopyKey& k, TextureCopy& out) {
  if (!rgba || rgba->format->format != SDL_PIXELFORMAT_RGBA32 || k.w <= 0 || k.h <= 0) return false;
  SDL_Rect src = k.src;
  const SDL_Rect whole{0, 0, rgba->w, rgba->h};
  if (!SDL_IntersectRect(&src, &whole, &src)) return false;
  const bool fh = k.flips & 1, fv = k.flips & 2, diag = k.flips & 4;
  const int w = k.w, h = k.h;
  // Resampled before the flips: a diagonal flip swaps width and height.
  const int sw = diag ? h : w, sh = diag ? w : h;
  SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_RGBA32);
  if (!scaled) return false;
  int rc = 0;
  if (src.w == sw && src.h == sh) {
    for (int y = 0; y < sh; ++y)
      std::memcpy(static_cast<uint8_t*>(scaled->pixels) + static_cast<ptrdiff_t>(y) * scaled->pitch,
                  PixelAt(rgba, src.x, src.y + y), static_cast<size_t>(sw) * 4);
  } else {
    rc = target.linear() ? SDL_SoftStretchLinear(rgba, &src, scaled, nullptr)
                         : SDL_SoftStretch(rgba, &src, scaled, nullptr);
  }
  if (rc != 0) {
    SDL_FreeSurface(scaled);
    return false;
  }

  // Flips and tint, as SDL's blitters tint: channel * tint / 255.
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  const bool tint = !k.white();
  for (int y = 0; y < h; ++y) {
    uint8_t* q = &px[static_cast<size_t>(y) * static_cast<size_t>(w) * 4];
    const int yv = fv ? h - 1 - y : y;
    if (!diag && !fh && !tint) {
      std::memcpy(q, PixelAt(scaled, 0, yv), static_cast<size_t>(w) * 4);
      continue;
    }
    for (int x = 0; x < w; ++x, q += 4) {
      const int xh = fh ? w - 1 - x : x;
      const uint8_t* p = diag ? PixelAt(scaled, yv, xh) : PixelAt(scaled, xh, yv);
      if (tint) {
        q[0] = static_cast<uint8_t>(p[0] * k.r / 255);
        q[1] = static_cast<uint8_t>(p[1] * k.g / 255);
        q[2] = static_cast<uint8_t>(p[2] * k.b / 255);
        q[3] = static_cast<uint8_t>(p[3] * k.a / 255);
      } else {
        std::memcpy(q, p, 4);
      }
    }
  }
  SDL_FreeSurface(scaled);

  TextureCopy c;
  c.key_ = k;
  // The box around every pixel that is not fully transparent.
  int minX = w, maxX = -1, minY = h, maxY = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* a = &px[static_cast<size_t>(y) * static_cast<size_t>(w) * 4 + 3];
    for (int x = 0; x < w; ++x, a += 4)
      if (*a) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  }
  if (maxX < 0) {
    out = std::move(c);
    return true;
  }
  c.box_ = {minX, minY, maxX - minX + 1, maxY - minY + 1};
  c.pieces_ = MakePieces(px, w, c.box_);
  bool opaque = true;
  for (const Piece& p : c.pieces_) opaque = opaque && p.opaque;

  const uint32_t surf = target.format();
  const uint32_t fmt = (opaque && Is8888(surf)) ? surf : WithAlpha(surf);
  c.tex_ = SDL_CreateTexture(target.renderer(), fmt, SDL_TEXTUREACCESS_STATIC, c.box_.w, c.box_.h);
  if (!c.tex_) return false;
  const uint8_t* first = &px[(static_cast<size_t>(minY) * static_cast<size_t>(w) + static_cast<size_t>(minX)) * 4];
  if (fmt == SDL_PIXELFORMAT_RGBA32) {
    SDL_UpdateTexture(c.tex_, nullptr, first, w * 4);
  } else {
    std::vector<uint8_t> conv(static_cast<size_t>(c.box_.w) * static_cast<size_t>(c.box_.h) * 4);
    SDL_ConvertPixels(c.box_.w, c.box_.h, SDL_PIXELFORMAT_RGBA32, first, w * 4, fmt, conv.data(), c.box_.w * 4);
    SDL_UpdateTexture(c.tex_, nullptr, conv.data(), c.box_.w * 4);
  }
  out = std::move(c);
  return true;
}

void TextureCopy::Draw(const DrawTarget& target, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) const {
  if (!tex_) return;
  SDL_SetTextureColorMod(tex_, r, g, b);
  SDL_SetTextureAlphaMod(tex_, a);
  for (const Piece& p : pieces_) {
    const SDL_FRect dst = target.ToLogical(SDL_Rect{x + box_.x + p.rect.x, y + box_.y + p.rect.y, p.rect.w, p.rect.h});
    SDL_SetTextureBlendMode(tex_, p.opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(target.renderer(), tex_, &p.rect, &dst);
  }
}

}  // namespace eng
