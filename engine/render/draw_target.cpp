#include "engine/render/draw_target.hpp"

#include <SDL_hints.h>
#include <SDL_stdinc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/render/texture.hpp"
#include "engine/render/texture_copy.hpp"

namespace eng {

namespace {

uint64_t g_frame = 1;

std::unordered_map<SDL_Renderer*, uint32_t>& Formats() {
  static std::unordered_map<SDL_Renderer*, uint32_t> m;
  return m;
}
std::unordered_map<SDL_Renderer*, SDL_Surface*>& Surfaces() {
  static std::unordered_map<SDL_Renderer*, SDL_Surface*> m;
  return m;
}

// One row of 32-bit pixels, every byte b -> b * keep[lane] / 255 + add[lane] with the
// lane the byte's place in its pixel: SDL's blended fill (channel * (255 - a) / 255 +
// colour * a / 255) to the bit. x / 255 is (x + 1 + (x >> 8)) >> 8 for x <= 255 * 255.
// 32-bit pixels whose colour channels are whole bytes (the ARGB8888 family).
bool ByteChannels(const SDL_PixelFormat* f) {
  const auto byte = [](uint32_t m) { return m == 0xffu || m == 0xff00u || m == 0xff0000u || m == 0xff000000u; };
  return f->BytesPerPixel == 4 && byte(f->Rmask) && byte(f->Gmask) && byte(f->Bmask) &&
         (f->Amask == 0 || byte(f->Amask));
}

typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint16_t Lanes16 __attribute__((vector_size(32)));
void BlendRow(uint8_t* p, int bytes, const Lanes16& keep, const Lanes16& add) {
  int i = 0;
  for (; i + 16 <= bytes; i += 16) {
    Bytes16 v;
    std::memcpy(&v, p + i, 16);
    Lanes16 x = __builtin_convertvector(v, Lanes16) * keep;
    x = ((x + 1 + (x >> 8)) >> 8) + add;
    v = __builtin_convertvector(x, Bytes16);
    std::memcpy(p + i, &v, 16);
  }
  for (; i < bytes; ++i) {
    const unsigned x = p[i] * static_cast<unsigned>(keep[i & 15]);
    p[i] = static_cast<uint8_t>(x / 255 + add[i & 15]);
  }
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

int Px(float logical, float scale) { return static_cast<int>(std::lround(logical * scale)); }

// The picture itself on an accelerated renderer: opaque ones are copied, not blended.
SDL_Texture* GpuTexture(SDL_Renderer* r, Texture& t, Color c, bool mayCopy) {
  SDL_Texture* tex = t.For(r);
  if (!tex) return nullptr;
  const uint8_t a = Byte(c.a);
  SDL_SetTextureBlendMode(tex, mayCopy && a == 255 && t.opaque() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, Byte(c.r), Byte(c.g), Byte(c.b));
  SDL_SetTextureAlphaMod(tex, a);
  return tex;
}

}  // namespace

DrawTarget::DrawTarget(SDL_Renderer* r) : r_(r) {
  if (!r) return;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_RenderGetScale(r, &sx_, &sy_);
  if (!(sx_ > 0) || !(sy_ > 0)) sx_ = sy_ = 1;
  SDL_Rect vp{0, 0, 0, 0};
  SDL_RenderGetViewport(r, &vp);
  outW_ = static_cast<int>(std::ceil(static_cast<float>(vp.w) * sx_)) + 1;
  outH_ = static_cast<int>(std::ceil(static_cast<float>(vp.h) * sy_)) + 1;
  if (!software_) return;
  auto it = Formats().find(r);
  if (it != Formats().end()) {
    format_ = it->second;
  } else if (SDL_Window* w = SDL_RenderGetWindow(r)) {
    format_ = SDL_GetWindowPixelFormat(w);
  }
  if (format_ == SDL_PIXELFORMAT_UNKNOWN) format_ = SDL_PIXELFORMAT_RGBA32;
  const char* q = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
  linear_ = q && (SDL_strcasecmp(q, "linear") == 0 || SDL_strcasecmp(q, "best") == 0 || SDL_atoi(q) > 0);
}

void DrawTarget::SetSurfaceFormat(SDL_Renderer* r, uint32_t format) { Formats()[r] = format; }
void DrawTarget::SetSurface(SDL_Renderer* r, SDL_Surface* s) {
  Surfaces()[r] = s;
  if (s) Formats()[r] = s->format->format;
}
void DrawTarget::ForgetRenderer(SDL_Renderer* r) {
  Formats().erase(r);
  Surfaces().erase(r);
}

SDL_Surface* DrawTarget::DirectSurface(SDL_Rect& clip) const {
  if (!r_ || !software_ || SDL_GetRenderTarget(r_) || SDL_RenderIsClipEnabled(r_)) return nullptr;
  SDL_Surface* s = nullptr;
  auto it = Surfaces().find(r_);
  if (it != Surfaces().end()) s = it->second;
  else if (SDL_Window* w = SDL_RenderGetWindow(r_)) s = SDL_GetWindowSurface(w);
  if (!s || !ByteChannels(s->format) || SDL_MUSTLOCK(s)) return nullptr;
  SDL_Rect port{0, 0, 0, 0};
  SDL_RenderGetViewport(r_, &port);
  // SDL reports the viewport in logical units truncated (1280 pixels at 2/3 read back as
  // 1919 units): one more unit covering the surface edge is the whole surface. And it fits
  // a frame whose shape is a hair off the surface's into whole pixels (2337x1080 on a
  // 2532x1170 phone: 2531 columns): a frame within a pixel of the edges fills it.
  if (port.x != 0 || port.y != 0 || static_cast<float>(port.w + 1) * sx_ + 1 < static_cast<float>(s->w) ||
      static_cast<float>(port.h + 1) * sy_ + 1 < static_cast<float>(s->h))
    return nullptr;
  clip = {0, 0, s->w, s->h};
  return s;
}

void DrawTarget::FillBlended(const SDL_FRect& dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a) const {
  if (!r_ || a == 0 || dst.w <= 0 || dst.h <= 0) return;
  SDL_Rect clip;
  SDL_Surface* s = DirectSurface(clip);
  if (!s) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, r, g, b, a);
    SDL_RenderFillRectF(r_, &dst);
    return;
  }
  const SDL_PixelFormat* f = s->format;
  // The pixels SDL's software renderer would fill: scaled, truncated, at least one.
  SDL_Rect px{static_cast<int>(dst.x * sx_), static_cast<int>(dst.y * sy_), std::max(1, static_cast<int>(dst.w * sx_)),
              std::max(1, static_cast<int>(dst.h * sy_))};
  if (!SDL_IntersectRect(&px, &clip, &px)) return;
  // what was drawn before must be in the pixels first; the draw state left as SDL's
  // fill would leave it
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, r, g, b, a);
  SDL_RenderFlush(r_);
  const unsigned inva = 255u - a;
  const auto mul = [](unsigned x, unsigned y) { return x * y / 255; };
  const uint32_t addPixel = SDL_MapRGBA(f, static_cast<uint8_t>(mul(r, a)), static_cast<uint8_t>(mul(g, a)),
                                        static_cast<uint8_t>(mul(b, a)), a);
  // a format without alpha keeps its unused byte at 0, as SDL's fill leaves it
  const uint32_t keepMask = f->Rmask | f->Gmask | f->Bmask | f->Amask;
  uint8_t addBytes[4], maskBytes[4];
  std::memcpy(addBytes, &addPixel, 4);
  std::memcpy(maskBytes, &keepMask, 4);
  Lanes16 keep, add;
  for (int i = 0; i < 16; ++i) {
    keep[i] = static_cast<uint16_t>(maskBytes[i & 3] ? inva : 0);
    add[i] = static_cast<uint16_t>(maskBytes[i & 3] ? addBytes[i & 3] : 0);
  }
  for (int y = px.y; y < px.y + px.h; ++y)
    BlendRow(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + px.x * 4, px.w * 4, keep, add);
}
uint64_t DrawTarget::frame() { return g_frame; }
void DrawTarget::NextFrame() { ++g_frame; }

SDL_FRect DrawTarget::ToLogical(const SDL_Rect& px) const {
  // Half a pixel in from the wanted value, so truncation lands on it despite rounding.
  auto at = [](int p, float s) { return (static_cast<float>(p) + (p < 0 ? -0.5f : 0.5f)) / s; };
  return {at(px.x, sx_), at(px.y, sy_), (static_cast<float>(px.w) + 0.5f) / sx_,
          (static_cast<float>(px.h) + 0.5f) / sy_};
}

void DrawTarget::Draw(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, Color c, Flips f, double angle,
                      const SDL_FPoint* centre) const {
  if (!r_ || c.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
  const bool turned = std::fmod(angle, 360.0) != 0;
  if (software_ && !turned) {
    const int x0 = Px(dst.x, sx_), y0 = Px(dst.y, sy_);
    const SDL_Rect px{x0, y0, Px(dst.x + dst.w, sx_) - x0, Px(dst.y + dst.h, sy_) - y0};
    DrawPixels(t, src, px, c, Flips{f.h, f.v, false});
    return;
  }
  // A turned picture blends: its corners are transparent once turned.
  SDL_Texture* tex = GpuTexture(r_, t, c, !turned);
  if (!tex) return;
  const int flip = (f.h ? SDL_FLIP_HORIZONTAL : 0) | (f.v ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(r_, tex, &src, &dst, angle, centre, static_cast<SDL_RendererFlip>(flip));
}

void DrawTarget::DrawCell(Texture& t, const SDL_Rect& src, float left, float top, float right, float bottom, Color c,
                          Flips f) const {
  if (!r_ || c.a <= 0) return;
  if (software_) {
    const int x0 = Px(left, sx_), y0 = Px(top, sy_);
    DrawPixels(t, src, SDL_Rect{x0, y0, Px(right, sx_) - x0, Px(bottom, sy_) - y0}, c, f);
    return;
  }
  // Edges rounded in logical units; the GPU scales them.
  const int x0 = static_cast<int>(std::lround(left)), y0 = static_cast<int>(std::lround(top));
  const SDL_Rect dst{x0, y0, static_cast<int>(std::lround(right)) - x0, static_cast<int>(std::lround(bottom)) - y0};
  bool h = f.h, v = f.v;
  double angle = 0;
  if (f.d) {
    // The diagonal flip is a quarter turn clockwise after a flip, with the horizontal
    // and vertical flags then swapping roles.
    angle = 90;
    const bool fh = v, fv = !h;
    h = fh;
    v = fv;
  }
  SDL_Texture* tex = GpuTexture(r_, t, c, !f.d);
  if (!tex) return;
  const int flip = (h ? SDL_FLIP_HORIZONTAL : 0) | (v ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyEx(r_, tex, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

bool DrawTarget::KeyFor(const SDL_Rect& src, const SDL_Rect& px, Color c, Flips f, CopyKey& key) const {
  if (px.w <= 0 || px.h <= 0) return false;
  if (px.x >= outW_ || px.y >= outH_ || px.x + px.w <= 0 || px.y + px.h <= 0) return false;
  key.renderer = r_;
  key.src = src;
  key.w = px.w;
  key.h = px.h;
  key.flips = f.bits();
  key.r = Byte(c.r);
  key.g = Byte(c.g);
  key.b = Byte(c.b);
  key.a = Byte(c.a);
  return true;
}

void DrawTarget::DrawPixels(Texture& t, const SDL_Rect& src, const SDL_Rect& px, Color c, Flips f) const {
  CopyKey key;
  if (!KeyFor(src, px, c, f, key)) return;
  bool tintAtDraw = false;
  const TextureCopy* copy = t.CopyFor(*this, key, tintAtDraw);
  if (!copy) return;
  if (tintAtDraw) copy->Draw(*this, px.x, px.y, key.r, key.g, key.b, key.a);
  else copy->Draw(*this, px.x, px.y);
}

void DrawTarget::Prepare(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, Flips f, double angle) const {
  if (!r_ || !software_ || dst.w <= 0 || dst.h <= 0 || std::fmod(angle, 360.0) != 0) return;
  // Draw rounds both edges, so a side of a fractional pixel count lands on the whole
  // number below or above it depending on where the picture is: both are made then.
  // Wherever it is now (a panel still hidden, the far end of the map), it is prepared as
  // if on screen.
  const auto sides = [](float logical, float scale, int out[2]) {
    // (1920.0001 as often as 1920.5: a float scale is seldom a whole number)
    const float v = logical * scale;
    out[0] = static_cast<int>(std::floor(v));
    out[1] = static_cast<int>(std::ceil(v));
  };
  int ws[2], hs[2];
  sides(dst.w, sx_, ws);
  sides(dst.h, sy_, hs);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      if ((i && ws[1] == ws[0]) || (j && hs[1] == hs[0])) continue;
      CopyKey key;
      if (KeyFor(src, SDL_Rect{0, 0, ws[i], hs[j]}, Color::White(), Flips{f.h, f.v, false}, key)) t.Prepare(*this, key);
    }
}

}  // namespace eng
