#pragma once
// A picture in CPU memory (SDL_Surface, RGBA) with a GPU texture made lazily for each
// renderer that draws it (the window's, or a screenshot's software renderer).
//
// A PNG or SVG file whose size its header tells is decoded on first use of its pixels,
// not at load: headless runs that never draw skip the rasterising (a 1920x1080 SVG costs
// about 50 ms). A file that then fails to decode is logged and drawn as magenta.
#include <SDL_render.h>
#include <SDL_surface.h>

#include <memory>
#include <string>

#include "engine/core/asset.hpp"

namespace eng {

class Texture : public Asset {
 public:
  Texture();
  ~Texture() override;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // PNG or SVG file; nullptr and err on failure. Without err the failure goes to the
  // current runtime's log. An SVG is rasterised at its own size times svgScale.
  static std::shared_ptr<Texture> Load(const std::string& path, std::string* err = nullptr);
  static std::shared_ptr<Texture> Load(const std::string& path, float svgScale, std::string* err);
  // Takes ownership of the surface (converted to RGBA32). nullptr for a null surface.
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* s);
  // A w x h texture filled with one colour (placeholders, tests).
  static std::shared_ptr<Texture> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

  int width() const { return w_; }
  int height() const { return h_; }
  // The pixels (decoded now if the load deferred it; main thread).
  SDL_Surface* surface() const;
  // Whether the pixels are in memory yet.
  bool decoded() const { return surface_ != nullptr; }
  // GPU texture for this renderer (made on first use, remade if the renderer changes).
  SDL_Texture* For(SDL_Renderer* r);
  // Pixels changed in surface(): the GPU copy is remade on the next For().
  void MarkDirty();
  std::string path;

  // Call before SDL_DestroyRenderer: drops every texture's GPU copy made for r, so
  // none is used or freed after the renderer is gone (pointers may be reused).
  static void ReleaseRenderer(SDL_Renderer* r);

 private:
  void DropGpu(bool rendererAlive);
  void Decode() const;
  mutable SDL_Surface* surface_ = nullptr;
  int w_ = 0, h_ = 0;
  // Deferred decode: the file and the size to rasterise an SVG at.
  std::string deferredPath_;
  bool deferredSvg_ = false;
  SDL_Renderer* cachedFor_ = nullptr;
  SDL_Texture* cached_ = nullptr;
};

}  // namespace eng
