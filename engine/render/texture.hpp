#pragma once
// A picture in CPU memory (SDL_Surface, RGBA) with a GPU texture made lazily for each
// renderer that draws it (the window's, or a screenshot's software renderer); software
// renderers draw from copies at the pixel size, tint and format they land in (CopyFor).
//
// A PNG or SVG file whose size its header tells is decoded on first use of its pixels,
// not at load: headless runs that never draw skip the rasterising (a 1920x1080 SVG costs
// about 50 ms). A file that then fails to decode is logged and drawn as magenta.
#include <SDL_render.h>
#include <SDL_surface.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/render/texture_copy.hpp"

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
  // Whether there are pixels to draw, in memory or to decode from the file.
  bool available() const { return surface_ != nullptr || !deferredPath_.empty(); }
  // Decodes a deferred file now (a loader thread before the texture is shared, or the
  // main thread), and works out opaque().
  void DecodeNow();
  // Makes the untinted copy for key ahead of its first draw (a scene's load), so that
  // frame blits instead of resampling. False when SDL fails.
  bool Prepare(const DrawTarget& target, const CopyKey& key);
  // Frees the decoded pixels of a picture read from a file once its drawn-size copies
  // exist (a 1920x1080 picture holds 8 MB); a later request for another size, flip or
  // tint decodes the file again. Pictures made in memory keep theirs.
  bool ReleasePixels();
  // The same for pictures of kReleaseFrom pixels or more; smaller ones keep their pixels
  // for the tints and sizes asked for later (a tile's colours).
  static constexpr int kReleaseFrom = 512 * 512;
  bool ReleasePixelsIfLarge() { return w_ * h_ >= kReleaseFrom && ReleasePixels(); }
  // GPU texture for this renderer (made on first use, remade if the renderer changes).
  SDL_Texture* For(SDL_Renderer* r);
  // Pixels changed in surface(): the GPU copy and the copies below are remade when next used.
  void MarkDirty();
  // Every pixel has alpha 255 (worked out once, from the decoded pixels): such a picture
  // is copied over what is below instead of blended.
  bool opaque() const;
  std::string path;

  // The copy of key.src drawn at key.w x key.h output pixels of a software renderer
  // (DrawTarget), made on first use. A tint is baked in once it has been asked for in
  // several frames in a row; before that, and while it changes (a fade), the untinted
  // copy is returned and tintAtDraw set. A picture keeps a few sizes of each part (an
  // animated scale makes one per frame). nullptr when SDL fails.
  const TextureCopy* CopyFor(const DrawTarget& target, const CopyKey& key, bool& tintAtDraw);
  size_t copyCount() const { return copies_.size(); }
  size_t copyBytes() const;
  // Drops every texture's copies last drawn before the given DrawTarget::frame().
  static void DropCopiesUnusedSince(uint64_t frame);
  // Bytes held by the copies of every texture.
  static size_t AllCopyBytes();

  // Rasterised SVGs of kCacheFrom pixels or more (the title picture and the skies cost
  // ~45 ms each, the panels and far layers 8-18) are kept in dir as raw RGBA (8 MB for
  // 1920x1080), one file per file content and size, and read back in ~3 ms by later starts. A file that is bad,
  // truncated or stale is ignored and, when writable, written anew. Empty dir: no cache (tests, a runtime without a
  // data folder).
  static constexpr int kCacheFrom = 512 * 512;
  static void SetRasterCache(const std::string& dir, bool writable);
  // SVG files rasterised so far by this process (the cache's hits are not counted).
  static uint64_t svgRasterisations();
  // The cache file for an SVG's bytes rasterised at w x h (its name holds both).
  static std::string RasterCacheFile(const std::string& dir, const std::string& svg, int w, int h);

  // Call before SDL_DestroyRenderer: drops every texture's GPU copy and copies made for
  // r, so none is used or freed after the renderer is gone (pointers may be reused).
  static void ReleaseRenderer(SDL_Renderer* r);

 private:
  void DropGpu(bool rendererAlive);
  void Decode() const;
  TextureCopy* FindCopy(const CopyKey& key);
  TextureCopy* MakeCopy(const DrawTarget& target, const CopyKey& key, uint64_t now);
  mutable SDL_Surface* surface_ = nullptr;
  int w_ = 0, h_ = 0;
  // Deferred decode: the file and the size to rasterise an SVG at (also kept after a
  // decode, for decoding again once ReleasePixels freed the pixels).
  std::string deferredPath_;
  bool deferredSvg_ = false;
  SDL_Renderer* cachedFor_ = nullptr;
  SDL_Texture* cached_ = nullptr;
  mutable int opaque_ = -1;    // -1: not worked out yet
  uint64_t lastCopyMade_ = 0;  // DrawTarget::frame() of the last copy made on first draw
  std::vector<TextureCopy> copies_;
  // Tints asked for but not baked yet: the frames they were first and last asked in.
  struct Wish {
    CopyKey key;
    uint64_t since, last;
  };
  std::vector<Wish> wishes_;
};

}  // namespace eng
