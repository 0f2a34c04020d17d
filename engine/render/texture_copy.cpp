#include "engine/render/texture_copy.hpp"

#include <SDL_stdinc.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/render/draw_target.hpp"

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#endif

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

// Formats whose alpha (or unused) byte is the top one of the 32-bit pixel: those drawn
// directly (every window and the headless platform use one).
bool AlphaOnTop(uint32_t f) {
  return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ABGR8888 ||
         f == SDL_PIXELFORMAT_BGR888;
}
bool HasAlpha(uint32_t f) { return SDL_ISPIXELFORMAT_ALPHA(f); }

typedef uint32_t U32x4 __attribute__((vector_size(16)));
typedef uint8_t U8x16 __attribute__((vector_size(16)));
typedef uint16_t U16x16 __attribute__((vector_size(32)));

// One pixel of SDL's alpha blend between 32-bit pixels of one layout with alpha on top
// (its MMX blitter, checked against SDL for every source alpha, source and target byte):
// a = 0 keeps the target, 255 takes the source, else each byte s * m / 256 + d * (255 -
// a) / 256, each part floored, m = a for the colours and 255 for alpha.
inline uint32_t BlendPixel(uint32_t d, uint32_t s) {
  const uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    const uint32_t m = sh == 24 ? 255 : a;
    out |= ((((s >> sh) & 255) * m >> 8) + (((d >> sh) & 255) * (255 - a) >> 8)) << sh;
  }
  return out;
}

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define DICHROMA_X86_BLEND 1
// n pixels of s blended over d, eight at a time (AVX2, most x86 machines since 2013);
// groups of eight clear or opaque pixels are skipped or copied.
__attribute__((target("avx2"), always_inline)) inline __m256i BlendHalf(__m256i s, __m256i d, __m256i ms, __m256i md) {
  return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, ms), 8),
                          _mm256_srli_epi16(_mm256_mullo_epi16(d, md), 8));
}
__attribute__((target("avx2"))) void BlendSpanAvx2(uint32_t* d, const uint32_t* s, int n) {
  const __m256i zero = _mm256_setzero_si256(), ff = _mm256_set1_epi32(255);
  const __m256i alphaByte = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i a = _mm256_srli_epi32(sv, 24);
    const __m256i keep = _mm256_cmpeq_epi32(a, zero), take = _mm256_cmpeq_epi32(a, ff);
    if (_mm256_movemask_epi8(keep) == -1) continue;
    if (_mm256_movemask_epi8(take) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sv);
      continue;
    }
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i ms = _mm256_or_si256(_mm256_mullo_epi32(a, _mm256_set1_epi32(0x00010101)), alphaByte);
    const __m256i md = _mm256_mullo_epi32(_mm256_sub_epi32(ff, a), _mm256_set1_epi32(0x01010101));
    const __m256i lo = BlendHalf(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero),
                                 _mm256_unpacklo_epi8(ms, zero), _mm256_unpacklo_epi8(md, zero));
    const __m256i hi = BlendHalf(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero),
                                 _mm256_unpackhi_epi8(ms, zero), _mm256_unpackhi_epi8(md, zero));
    __m256i out = _mm256_packus_epi16(lo, hi);  // per 128-bit lane, as the unpacks were
    out = _mm256_blendv_epi8(out, dv, keep);
    out = _mm256_blendv_epi8(out, sv, take);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
  }
  for (; i < n; ++i) d[i] = BlendPixel(d[i], s[i]);
}
#endif

// The same four at a time in 16-bit lanes of the compiler's vectors (SSE2 on x86, SIMD128
// on the web).
void BlendSpanPortable(uint32_t* d, const uint32_t* s, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    U32x4 sv, dv;
    std::memcpy(&sv, s + i, 16);
    const uint32_t any = (sv[0] | sv[1] | sv[2] | sv[3]) >> 24, all = (sv[0] & sv[1] & sv[2] & sv[3]) >> 24;
    if (any == 0) continue;
    if (all == 255) {
      std::memcpy(d + i, &sv, 16);
      continue;
    }
    std::memcpy(&dv, d + i, 16);
    const U32x4 a = sv >> 24;
    const U32x4 keep = reinterpret_cast<U32x4>(a == 0), take = reinterpret_cast<U32x4>(a == 255);
    const U32x4 ms = (a * 0x00010101u) | 0xff000000u, md = (255 - a) * 0x01010101u;
    const U16x16 x = ((__builtin_convertvector(reinterpret_cast<U8x16>(sv), U16x16) *
                       __builtin_convertvector(reinterpret_cast<U8x16>(ms), U16x16)) >>
                      8) +
                     ((__builtin_convertvector(reinterpret_cast<U8x16>(dv), U16x16) *
                       __builtin_convertvector(reinterpret_cast<U8x16>(md), U16x16)) >>
                      8);
    U32x4 out = reinterpret_cast<U32x4>(__builtin_convertvector(x, U8x16));
    out = (out & ~(keep | take)) | (dv & keep) | (sv & take);
    std::memcpy(d + i, &out, 16);
  }
  for (; i < n; ++i) d[i] = BlendPixel(d[i], s[i]);
}

using BlendFn = void (*)(uint32_t*, const uint32_t*, int);
BlendFn ChooseBlend() {
#ifdef DICHROMA_X86_BLEND
  if (!SDL_getenv("DICHROMA_NO_AVX2") && __builtin_cpu_supports("avx2")) return BlendSpanAvx2;
#endif
  return BlendSpanPortable;
}

// n pixels of s blended over d (about 0.4 ns a pixel with AVX2, 1 without; SDL's 2.5).
void BlendSpan(uint32_t* d, const uint32_t* s, int n) {
  static const BlendFn blend = ChooseBlend();
  blend(d, s, n);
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
  pixels_ = std::move(o.pixels_);
  format_ = o.format_;
  surface_ = o.surface_;
  alphaCleared_ = o.alphaCleared_;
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
  c.surface_ = surf;
  c.format_ = (opaque && Is8888(surf)) ? surf : WithAlpha(surf);
  SDL_PixelFormat* pf = SDL_AllocFormat(c.format_);
  if (!pf) return false;
  const uint32_t amask = pf->Amask;
  SDL_FreeFormat(pf);
  // The kept pieces only, each in the target's format, row after row.
  size_t n = 0;
  for (Piece& p : c.pieces_) {
    p.at = n;
    n += static_cast<size_t>(p.rect.w) * static_cast<size_t>(p.rect.h);
  }
  c.pixels_.resize(n);
  // SDL's plain copy into a surface without alpha leaves that byte 0; the same bytes here.
  c.alphaCleared_ = amask != 0 && !HasAlpha(surf);
  for (const Piece& p : c.pieces_) {
    const uint8_t* first =
        &px[(static_cast<size_t>(minY + p.rect.y) * static_cast<size_t>(w) + static_cast<size_t>(minX + p.rect.x)) * 4];
    uint32_t* to = c.pixels_.data() + p.at;
    if (SDL_ConvertPixels(p.rect.w, p.rect.h, SDL_PIXELFORMAT_RGBA32, first, w * 4, c.format_, to, p.rect.w * 4) != 0)
      return false;
    if (p.opaque && c.alphaCleared_)
      for (size_t i = 0; i < static_cast<size_t>(p.rect.w) * static_cast<size_t>(p.rect.h); ++i) to[i] &= ~amask;
  }
  out = std::move(c);
  return true;
}

size_t TextureCopy::bytes() const {
  return pixels_.size() * 4 + (tex_ ? static_cast<size_t>(box_.w) * static_cast<size_t>(box_.h) * 4 : 0);
}

SDL_Texture* TextureCopy::Texture() const {
  if (tex_ || pieces_.empty()) return tex_;
  tex_ = SDL_CreateTexture(key_.renderer, format_, SDL_TEXTUREACCESS_STATIC, box_.w, box_.h);
  if (!tex_) return nullptr;
  SDL_PixelFormat* pf = SDL_AllocFormat(format_);
  const uint32_t amask = pf ? pf->Amask : 0;
  SDL_FreeFormat(pf);
  std::vector<uint32_t> all(static_cast<size_t>(box_.w) * static_cast<size_t>(box_.h), 0);
  for (const Piece& p : pieces_)
    for (int y = 0; y < p.rect.h; ++y) {
      const uint32_t* from = pixels_.data() + p.at + static_cast<size_t>(y) * static_cast<size_t>(p.rect.w);
      uint32_t* to =
          &all[static_cast<size_t>(p.rect.y + y) * static_cast<size_t>(box_.w) + static_cast<size_t>(p.rect.x)];
      for (int x = 0; x < p.rect.w; ++x) to[x] = p.opaque && alphaCleared_ ? from[x] | amask : from[x];
    }
  SDL_UpdateTexture(tex_, nullptr, all.data(), box_.w * 4);
  return tex_;
}

bool TextureCopy::DrawDirect(const DrawTarget& target, int x, int y) const {
  SDL_Rect clip;
  SDL_Surface* s = target.DirectSurface(clip);
  if (!s || s->format->format != surface_ || !AlphaOnTop(surface_)) return false;
  SDL_RenderFlush(target.renderer());  // what SDL was asked to draw before lands first
  for (const Piece& p : pieces_) {
    SDL_Rect to{x + box_.x + p.rect.x, y + box_.y + p.rect.y, p.rect.w, p.rect.h};
    SDL_Rect seen;
    if (!SDL_IntersectRect(&to, &clip, &seen)) continue;
    const int fromX = seen.x - to.x, fromY = seen.y - to.y;
    for (int row = 0; row < seen.h; ++row) {
      const uint32_t* from = pixels_.data() + p.at + static_cast<size_t>(fromY + row) * static_cast<size_t>(p.rect.w) +
                             static_cast<size_t>(fromX);
      auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                              static_cast<ptrdiff_t>(seen.y + row) * s->pitch) +
                  seen.x;
      if (p.opaque) std::memcpy(dst, from, static_cast<size_t>(seen.w) * 4);
      else BlendSpan(dst, from, seen.w);
    }
  }
  return true;
}

void TextureCopy::Draw(const DrawTarget& target, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) const {
  if (pieces_.empty()) return;
  if ((r & g & b & a) == 255 && DrawDirect(target, x, y)) return;
  SDL_Texture* tex = Texture();
  if (!tex) return;
  SDL_SetTextureColorMod(tex, r, g, b);
  SDL_SetTextureAlphaMod(tex, a);
  for (const Piece& p : pieces_) {
    const SDL_FRect dst = target.ToLogical(SDL_Rect{x + box_.x + p.rect.x, y + box_.y + p.rect.y, p.rect.w, p.rect.h});
    SDL_SetTextureBlendMode(tex, p.opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(target.renderer(), tex, &p.rect, &dst);
  }
}

}  // namespace eng
