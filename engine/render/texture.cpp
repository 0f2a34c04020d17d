#include "engine/render/texture.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_set>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"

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
  std::lock_guard<std::mutex> lock(LiveMutex());
  for (Texture* t : Live())
    if (t->cachedFor_ == r) t->DropGpu(true);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* err) {
  return Load(path, 1.0f, err);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, float svgScale, std::string* err) {
  if (!files::Exists(path)) return Fail("Texture: cannot open \"" + path + "\": no such file", err);
  SDL_Surface* s = nullptr;
  if (EndsWithSvg(path)) {
    // Rasterise at the natural size first to learn it, then again when scaled.
    s = IMG_Load(path.c_str());
    if (s && svgScale > 0 && svgScale != 1.0f) {
      int w = std::max(1, static_cast<int>(s->w * svgScale + 0.5f));
      int h = std::max(1, static_cast<int>(s->h * svgScale + 0.5f));
      SDL_FreeSurface(s);
      SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
      s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
      if (rw) SDL_RWclose(rw);
    }
  } else {
    s = IMG_Load(path.c_str());
  }
  if (!s)
    return Fail("Texture: \"" + path + "\" is not a readable PNG or SVG picture (" + IMG_GetError() + ")",
                err);
  auto t = FromSurface(s);
  if (!t) return Fail("Texture: \"" + path + "\" could not be converted to RGBA", err);
  t->path = path;
  return t;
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
  return t;
}

std::shared_ptr<Texture> Texture::Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, a));
  return FromSurface(s);
}

SDL_Texture* Texture::For(SDL_Renderer* r) {
  if (!r || !surface_) return nullptr;
  if (cachedFor_ == r && cached_) return cached_;
  DropGpu(true);
  cached_ = SDL_CreateTextureFromSurface(r, surface_);
  if (!cached_) return nullptr;
  SDL_SetTextureBlendMode(cached_, SDL_BLENDMODE_BLEND);
  cachedFor_ = r;
  return cached_;
}

void Texture::MarkDirty() { DropGpu(true); }

}  // namespace eng
