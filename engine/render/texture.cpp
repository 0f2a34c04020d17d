#include "engine/render/texture.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/draw_target.hpp"

namespace eng {

namespace {

// Every live texture, so a renderer about to go can take its GPU copies with it.
// Textures may be made on loader threads, hence the lock.
std::mutex& LiveMutex() {
  static std::mutex m;
  return m;
}
std::unordered_set<Texture*>& Live() {
  static std::unordered_set<Texture*> s;
  return s;
}

bool EndsWithSvg(const std::string& p) {
  if (p.size() < 4) return false;
  std::string ext = p.substr(p.size() - 4);
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

// Largest side of a picture in pixels. SDL_image leaks on SVGs of zero or negative size
// and a 100,000 x 100,000 one asks for 40 GB; the game's pictures stay under 4096.
constexpr double kMaxPictureSide = 8192;

enum class HeaderSize { Found, Unknown, OutOfRange };

// Natural size of an SVG from its root element: width and height in px (or unitless),
// else the viewBox. Only what the rasteriser would use; Unknown when unsure, OutOfRange
// (dw, dh say what) when the file names a size no picture may have.
HeaderSize SvgSize(const std::string& path, int& w, int& h, double& dw, double& dh) {
  auto text = files::Read(path);
  if (!text) return HeaderSize::Unknown;
  const size_t at = text->find("<svg");
  if (at == std::string::npos) return HeaderSize::Unknown;
  const size_t end = text->find('>', at);
  if (end == std::string::npos) return HeaderSize::Unknown;
  const std::string tag = text->substr(at, end - at);
  auto attr = [&](const char* name, std::string& out) {
    const std::string key = std::string(" ") + name + "=";
    size_t p = tag.find(key);
    if (p == std::string::npos) return false;
    p += key.size();
    if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) return false;
    const size_t q = tag.find(tag[p], p + 1);
    if (q == std::string::npos) return false;
    out = tag.substr(p + 1, q - p - 1);
    return true;
  };
  // a number in px or without a unit; other units are left to the rasteriser
  auto number = [](const std::string& v, double& out) {
    char* stop = nullptr;
    out = std::strtod(v.c_str(), &stop);
    const std::string unit = stop ? stop : "";
    return stop != v.c_str() && (unit.empty() || unit == "px");
  };
  std::string ws, hs;
  dw = 0;
  dh = 0;
  if (attr("width", ws) && attr("height", hs)) {
    if (!number(ws, dw) || !number(hs, dh)) return HeaderSize::Unknown;
  } else {
    std::string vb;
    if (!attr("viewBox", vb)) return HeaderSize::Unknown;
    double x, y;
    if (std::sscanf(vb.c_str(), "%lf %lf %lf %lf", &x, &y, &dw, &dh) != 4) return HeaderSize::Unknown;
  }
  if (!(dw >= 1 && dh >= 1 && dw <= kMaxPictureSide && dh <= kMaxPictureSide)) return HeaderSize::OutOfRange;
  w = static_cast<int>(dw);
  h = static_cast<int>(dh);
  return HeaderSize::Found;
}

std::string SizeText(double w, double h) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%g x %g", w, h);
  return buf;
}

// Size from a PNG's IHDR chunk.
bool PngSize(const std::string& path, int& w, int& h) {
  unsigned char b[24];
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  const size_t n = std::fread(b, 1, sizeof b, f);
  std::fclose(f);
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (n < sizeof b || std::memcmp(b, sig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
  auto be = [&](int i) {
    return (uint32_t(b[i]) << 24) | (uint32_t(b[i + 1]) << 16) | (uint32_t(b[i + 2]) << 8) | b[i + 3];
  };
  const uint32_t uw = be(16), uh = be(20);
  if (uw == 0 || uh == 0 || uw > kMaxPictureSide || uh > kMaxPictureSide) return false;
  w = int(uw);
  h = int(uh);
  return true;
}

// Copies kept of one part of a picture (with one set of flips) on one renderer: a cell of
// a tile grid lands on two widths and two heights at a fractional scale, times its tints.
// An animated scale makes a copy a frame; the least recently drawn goes.
constexpr size_t kCopiesPerPart = 16;
// A tint is baked into a copy once it has been drawn this many frames in a row; until
// then (and for ever during a fade) SDL tints the untinted copy as it blits.
constexpr uint64_t kSteadyFrames = 8;
// A large picture copied at a new size less than this many frames after its last copy is
// changing size (a panel popping in): it keeps its decoded pixels for the next sizes.
constexpr uint64_t kResizingFrames = 120;
// Tints waiting to be baked, per picture.
constexpr size_t kWishes = 8;

// ---- the cache of rasterised SVGs ----
// File: "DCHRAS01", u32 width, u32 height, u64 key of the SVG's bytes, u64 sum of the
// pixels, then width * height RGBA32 pixels row after row (little-endian numbers).
constexpr char kCacheMagic[8] = {'D', 'C', 'H', 'R', 'A', 'S', '0', '1'};
constexpr size_t kCacheHeader = 8 + 4 + 4 + 8 + 8;

std::atomic<uint64_t> g_rasterised{0};

struct RasterCache {
  std::mutex m;
  std::string dir;
  bool writable = false;
};
RasterCache& Cache() {
  static RasterCache c;
  return c;
}

// FNV-1a over the bytes: the SVG's content key.
uint64_t KeyOf(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A sum of the pixels eight bytes at a time (1920x1080 in ~1 ms): catches a cut or
// damaged file, not an attack.
uint64_t SumOf(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ull ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 1099511628211ull;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

template <class T>
void Put(std::string& out, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xff));
}
template <class T>
T Get(const std::string& in, size_t at) {
  uint64_t v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return static_cast<T>(v);
}

// The cached pixels, or nullptr when the file is missing, of another size or content,
// cut short or damaged.
SDL_Surface* ReadCached(const std::string& file, uint64_t key, int w, int h) {
  auto data = files::Read(file);
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  if (!data || data->size() != kCacheHeader + pixels || data->compare(0, 8, kCacheMagic, 8) != 0) return nullptr;
  if (Get<uint32_t>(*data, 8) != static_cast<uint32_t>(w) || Get<uint32_t>(*data, 12) != static_cast<uint32_t>(h) ||
      Get<uint64_t>(*data, 16) != key)
    return nullptr;
  const auto* px = reinterpret_cast<const uint8_t*>(data->data() + kCacheHeader);
  if (Get<uint64_t>(*data, 24) != SumOf(px, pixels)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                px + static_cast<size_t>(y) * static_cast<size_t>(w) * 4, static_cast<size_t>(w) * 4);
  return s;
}

void WriteCached(const std::string& dir, const std::string& file, uint64_t key, const SDL_Surface* s) {
  const size_t row = static_cast<size_t>(s->w) * 4;
  std::string out;
  out.reserve(kCacheHeader + row * static_cast<size_t>(s->h));
  out.append(kCacheMagic, 8);
  Put<uint32_t>(out, static_cast<uint32_t>(s->w));
  Put<uint32_t>(out, static_cast<uint32_t>(s->h));
  Put<uint64_t>(out, key);
  Put<uint64_t>(out, 0);  // the sum, below
  for (int y = 0; y < s->h; ++y)
    out.append(static_cast<const char*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch, row);
  const uint64_t sum = SumOf(reinterpret_cast<const uint8_t*>(out.data() + kCacheHeader), out.size() - kCacheHeader);
  for (size_t i = 0; i < 8; ++i) out[24 + i] = static_cast<char>((sum >> (8 * i)) & 0xff);
  std::string err;
  // a cache that cannot be written only costs the next start its time
  if (!files::MakeDirs(dir, &err) || !files::WriteAtomic(file, out, &err)) {
    if (auto* rt = Runtime::CurrentOrNull())
      rt->log().Warning("Texture: cannot keep a rasterised picture in \"" + file + "\": " + err);
  }
}

std::shared_ptr<Texture> Fail(const std::string& msg, std::string* err) {
  if (err) {
    *err = msg;
  } else if (auto* rt = Runtime::CurrentOrNull()) {
    rt->log().Error(msg);
  }
  return nullptr;
}

}  // namespace

Texture::Texture() {
  std::lock_guard<std::mutex> lock(LiveMutex());
  Live().insert(this);
}

Texture::~Texture() {
  {
    std::lock_guard<std::mutex> lock(LiveMutex());
    Live().erase(this);
  }
  DropGpu(true);
  if (surface_) SDL_FreeSurface(surface_);
}

void Texture::DropGpu(bool rendererAlive) {
  if (cached_ && rendererAlive) SDL_DestroyTexture(cached_);
  cached_ = nullptr;
  cachedFor_ = nullptr;
}

void Texture::ReleaseRenderer(SDL_Renderer* r) {
  {
    std::lock_guard<std::mutex> lock(LiveMutex());
    for (Texture* t : Live()) {
      if (t->cachedFor_ == r) t->DropGpu(true);
      std::erase_if(t->copies_, [r](const TextureCopy& c) { return c.key().renderer == r; });
      std::erase_if(t->wishes_, [r](const Wish& w) { return w.key.renderer == r; });
    }
  }
  DrawTarget::ForgetRenderer(r);
}

void Texture::DropCopiesUnusedSince(uint64_t frame) {
  std::lock_guard<std::mutex> lock(LiveMutex());
  for (Texture* t : Live()) {
    std::erase_if(t->copies_, [frame](const TextureCopy& c) { return !c.kept && c.lastUsed < frame; });
    std::erase_if(t->wishes_, [frame](const Wish& w) { return w.last < frame; });
  }
}

size_t Texture::copyBytes() const {
  size_t n = 0;
  for (const TextureCopy& c : copies_) n += c.bytes();
  return n;
}

size_t Texture::AllCopyBytes() {
  std::lock_guard<std::mutex> lock(LiveMutex());
  size_t n = 0;
  for (Texture* t : Live()) n += t->copyBytes();
  return n;
}

TextureCopy* Texture::FindCopy(const CopyKey& key) {
  for (TextureCopy& c : copies_)
    if (c.key() == key) return &c;
  return nullptr;
}

const TextureCopy* Texture::CopyFor(const DrawTarget& target, const CopyKey& wanted, bool& tintAtDraw) {
  tintAtDraw = false;
  if (!wanted.renderer || !available()) return nullptr;
  const uint64_t now = DrawTarget::frame();
  CopyKey key = wanted;
  // A copy made at load is found here without the pixels (they may have been released).
  if (TextureCopy* c = FindCopy(key)) {
    c->lastUsed = now;
    return c;
  }
  if (!key.white()) {
    auto w = std::find_if(wishes_.begin(), wishes_.end(), [&](const Wish& x) { return x.key == key; });
    const bool seenLastFrame = w != wishes_.end() && w->last + 1 >= now;
    if (seenLastFrame && now - w->since >= kSteadyFrames) {
      wishes_.erase(w);
    } else {
      if (seenLastFrame) {
        w->last = now;
      } else if (w != wishes_.end()) {
        w->since = w->last = now;
      } else {
        if (wishes_.size() >= kWishes) wishes_.erase(wishes_.begin());
        wishes_.push_back({key, now, now});
      }
      tintAtDraw = true;
      key.r = key.g = key.b = key.a = 255;
      if (TextureCopy* c = FindCopy(key)) {
        c->lastUsed = now;
        return c;
      }
    }
  }
  TextureCopy* made = MakeCopy(target, key, now);
  // A large picture drawn at one size needs its decoded pixels no more (a 1920x1080 sky
  // holds 8 MB, the title screen ~24 MB in all): freed at once, one picture at a time, so
  // they never all sit beside their copies. Not while it is changing size, which would
  // decode it again every frame, nor while a GPU texture is made from them.
  if (made && !cached_ && w_ * h_ >= kReleaseFrom) {
    const bool resizing = lastCopyMade_ != 0 && now - lastCopyMade_ < kResizingFrames;
    lastCopyMade_ = now;
    if (!resizing) ReleasePixels();
  }
  return made;
}

TextureCopy* Texture::MakeCopy(const DrawTarget& target, const CopyKey& key, uint64_t now) {
  SDL_Surface* s = surface();
  if (!s) return nullptr;
  size_t sizes = 0;
  auto oldest = copies_.end();
  for (auto it = copies_.begin(); it != copies_.end(); ++it) {
    if (!it->key().SameShape(key)) continue;
    ++sizes;
    if (oldest == copies_.end() || it->lastUsed < oldest->lastUsed) oldest = it;
  }
  if (sizes >= kCopiesPerPart) copies_.erase(oldest);
  TextureCopy made;
  if (!TextureCopy::Make(target, s, key, made)) return nullptr;
  made.lastUsed = now;
  copies_.push_back(std::move(made));
  return &copies_.back();
}

bool Texture::Prepare(const DrawTarget& target, const CopyKey& wanted) {
  if (!wanted.renderer || wanted.w <= 0 || wanted.h <= 0 || !available()) return false;
  CopyKey key = wanted;
  key.r = key.g = key.b = key.a = 255;
  TextureCopy* c = FindCopy(key);
  if (!c) c = MakeCopy(target, key, DrawTarget::frame());
  if (!c) return false;
  c->lastUsed = DrawTarget::frame();
  c->kept = true;
  return true;
}

void Texture::DecodeNow() {
  if (!surface_ && !deferredPath_.empty()) Decode();
  opaque();
}

bool Texture::ReleasePixels() {
  if (!surface_ || deferredPath_.empty()) return false;
  opaque();
  DropGpu(true);
  SDL_FreeSurface(surface_);
  surface_ = nullptr;
  return true;
}

bool Texture::opaque() const {
  if (opaque_ < 0) {
    SDL_Surface* s = surface();
    bool all = s != nullptr;
    for (int y = 0; all && y < s->h; ++y) {
      const uint8_t* a = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + 3;
      for (int x = 0; x < s->w; ++x, a += 4)
        if (*a != 255) {
          all = false;
          break;
        }
    }
    opaque_ = all ? 1 : 0;
  }
  return opaque_ == 1;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* err) { return Load(path, 1.0f, err); }

std::shared_ptr<Texture> Texture::Load(const std::string& path, float svgScale, std::string* err) {
  if (!files::Exists(path)) return Fail("Texture: cannot open \"" + path + "\": no such file", err);
  const bool svg = EndsWithSvg(path);
  int w = 0, h = 0;
  double dw = 0, dh = 0;
  const HeaderSize found = svg                   ? SvgSize(path, w, h, dw, dh)
                           : PngSize(path, w, h) ? HeaderSize::Found
                                                 : HeaderSize::Unknown;
  auto outOfRange = [&](double sw, double sh) {
    return Fail("Texture: \"" + path + "\" is " + SizeText(sw, sh) + " pixels; a picture must be 1 to " +
                    std::to_string(static_cast<int>(kMaxPictureSide)) + " pixels on each side",
                err);
  };
  if (found == HeaderSize::OutOfRange) return outOfRange(dw, dh);
  if (found == HeaderSize::Found) {
    if (svg && svgScale > 0 && svgScale != 1.0f) {
      const double sw = w * static_cast<double>(svgScale), sh = h * static_cast<double>(svgScale);
      if (sw > kMaxPictureSide || sh > kMaxPictureSide) return outOfRange(sw, sh);
      w = std::max(1, static_cast<int>(sw + 0.5));
      h = std::max(1, static_cast<int>(sh + 0.5));
    }
    auto t = std::make_shared<Texture>();
    t->w_ = w;
    t->h_ = h;
    t->deferredPath_ = path;
    t->deferredSvg_ = svg;
    t->path = path;
    return t;
  }
  // No size in the header: decode now, which also reports a bad file at once.
  SDL_Surface* s = nullptr;
  if (svg) {
    // Rasterise at the natural size first to learn it, then again when scaled.
    s = IMG_Load(path.c_str());
    if (s && svgScale > 0 && svgScale != 1.0f &&
        std::max(s->w, s->h) * static_cast<double>(svgScale) > kMaxPictureSide) {
      const double sw = s->w * static_cast<double>(svgScale), sh = s->h * static_cast<double>(svgScale);
      SDL_FreeSurface(s);
      return outOfRange(sw, sh);
    }
    if (s && svgScale > 0 && svgScale != 1.0f) {
      w = std::max(1, static_cast<int>(s->w * svgScale + 0.5f));
      h = std::max(1, static_cast<int>(s->h * svgScale + 0.5f));
      SDL_FreeSurface(s);
      SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
      s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
      if (rw) SDL_RWclose(rw);
    }
  } else {
    s = IMG_Load(path.c_str());
  }
  if (!s) return Fail("Texture: \"" + path + "\" is not a readable PNG or SVG picture (" + IMG_GetError() + ")", err);
  if (s->w > kMaxPictureSide || s->h > kMaxPictureSide) {
    const int sw = s->w, sh = s->h;
    SDL_FreeSurface(s);
    return outOfRange(sw, sh);
  }
  auto t = FromSurface(s);
  if (!t) return Fail("Texture: \"" + path + "\" could not be converted to RGBA", err);
  t->path = path;
  return t;
}

SDL_Surface* Texture::surface() const {
  if (!surface_ && !deferredPath_.empty()) Decode();
  return surface_;
}

void Texture::SetRasterCache(const std::string& dir, bool writable) {
  std::lock_guard<std::mutex> lock(Cache().m);
  Cache().dir = dir;
  Cache().writable = writable;
}

uint64_t Texture::svgRasterisations() { return g_rasterised; }

std::string Texture::RasterCacheFile(const std::string& dir, const std::string& svg, int w, int h) {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx_%dx%d.rgba", static_cast<unsigned long long>(KeyOf(svg)), w, h);
  return files::Join(dir, name);
}

void Texture::Decode() const {
  SDL_Surface* s = nullptr;
  if (deferredSvg_) {
    std::string dir;
    bool writable = false;
    {
      std::lock_guard<std::mutex> lock(Cache().m);
      dir = Cache().dir;
      writable = Cache().writable;
    }
    const bool cached = !dir.empty() && w_ * h_ >= kCacheFrom;
    std::optional<std::string> svg = files::Read(deferredPath_);
    if (svg) {
      const std::string file = cached ? RasterCacheFile(dir, *svg, w_, h_) : "";
      if (cached) s = ReadCached(file, KeyOf(*svg), w_, h_);
      if (!s) {
        SDL_RWops* rw = SDL_RWFromConstMem(svg->data(), static_cast<int>(svg->size()));
        s = rw ? IMG_LoadSizedSVG_RW(rw, w_, h_) : nullptr;
        ++g_rasterised;
        if (rw) SDL_RWclose(rw);
        if (s && s->format->format != SDL_PIXELFORMAT_RGBA32) {
          SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
          SDL_FreeSurface(s);
          s = rgba;
        }
        if (s && cached && writable && s->w == w_ && s->h == h_) WriteCached(dir, file, KeyOf(*svg), s);
      }
    }
  } else {
    s = IMG_Load(deferredPath_.c_str());
  }
  SDL_Surface* rgba = nullptr;
  if (s) {
    rgba = s->format->format == SDL_PIXELFORMAT_RGBA32 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba != s) SDL_FreeSurface(s);
  }
  if (rgba && (rgba->w != w_ || rgba->h != h_)) {
    SDL_FreeSurface(rgba);
    rgba = nullptr;
  }
  if (!rgba) {
    if (auto* rt = Runtime::CurrentOrNull())
      rt->log().Error("Texture: \"" + deferredPath_ + "\" is not a readable PNG or SVG picture (" + IMG_GetError() +
                      "); drawn as magenta");
    rgba = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w_), std::max(1, h_), 32, SDL_PIXELFORMAT_RGBA32);
    if (rgba) SDL_FillRect(rgba, nullptr, SDL_MapRGBA(rgba->format, 255, 0, 255, 255));
  }
  if (rgba) SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_BLEND);
  surface_ = rgba;
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Surface* rgba = s;
  if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
  }
  SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_BLEND);
  auto t = std::make_shared<Texture>();
  t->surface_ = rgba;
  t->w_ = rgba->w;
  t->h_ = rgba->h;
  return t;
}

std::shared_ptr<Texture> Texture::Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, a));
  return FromSurface(s);
}

SDL_Texture* Texture::For(SDL_Renderer* r) {
  if (!r || !surface()) return nullptr;
  if (cachedFor_ == r && cached_) return cached_;
  DropGpu(true);
  cached_ = SDL_CreateTextureFromSurface(r, surface_);
  if (!cached_) return nullptr;
  SDL_SetTextureBlendMode(cached_, SDL_BLENDMODE_BLEND);
  cachedFor_ = r;
  return cached_;
}

void Texture::MarkDirty() {
  DropGpu(true);
  copies_.clear();
  wishes_.clear();
  opaque_ = -1;
}

}  // namespace eng
