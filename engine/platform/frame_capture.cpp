/*
 * Reads a renderer's output back into one owned RGBA surface and writes surfaces as PNG. Grab
 * fills the kept surface and Save writes it, while SavePng also takes surfaces owned by others.
 * Failures return false, with the reason in err when the caller passes one.
 */
#include "engine/platform/frame_capture.hpp"

#include <SDL_image.h>

#include <cstdio>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

FrameCapture::~FrameCapture() {
  if (kept_) SDL_FreeSurface(kept_);
}

// Call it after drawing and before SDL_RenderPresent, which leaves the back buffer's contents
// undefined.
bool FrameCapture::Grab(SDL_Renderer* r, std::string* err) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) {
    if (err) *err = std::string("cannot read the output size: ") + SDL_GetError();
    return false;
  }
  if (kept_ && (kept_->w != w || kept_->h != h)) {
    SDL_FreeSurface(kept_);
    kept_ = nullptr;
  }
  if (!kept_) kept_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!kept_) {
    if (err) *err = std::string("cannot make a surface: ") + SDL_GetError();
    return false;
  }
  // Without the logical size the read covers the whole output instead of the viewport.
  int lw = 0, lh = 0;
  SDL_RenderGetLogicalSize(r, &lw, &lh);
  if (lw > 0) SDL_RenderSetLogicalSize(r, 0, 0);
  int rc = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, kept_->pixels, kept_->pitch);
  // Restored before rc is looked at, so a failed read does not leave the renderer without its
  // logical size. A width of 0 means none was set.
  if (lw > 0) SDL_RenderSetLogicalSize(r, lw, lh);
  if (rc != 0) {
    if (err) *err = std::string("cannot read the pixels: ") + SDL_GetError();
    return false;
  }
  return true;
}

bool FrameCapture::Save(const std::string& path, std::string* err) const {
  if (!kept_) {
    if (err) *err = "no frame was drawn";
    return false;
  }
  return SavePng(kept_, path, err);
}

bool FrameCapture::SavePng(SDL_Surface* s, const std::string& path, std::string* err) {
  const std::string dir = files::DirName(path);
  std::string why;
  // An empty dir means the path is a bare file name, with no folder to make.
  if (!dir.empty() && !files::MakeDirs(dir, &why)) {
    if (err) *err = "folder '" + dir + "': " + why;
    return false;
  }
  if (IMG_SavePNG(s, path.c_str()) != 0) {
    if (err) *err = std::string(IMG_GetError());
    return false;
  }
  return true;
}

void FrameCapture::ReportError(const std::string& text) {
  if (auto* rt = Runtime::CurrentOrNull()) rt->log().Error(text);
  else std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace eng
