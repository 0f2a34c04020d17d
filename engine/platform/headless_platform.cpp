/*
 * Runs frames without a window, drawing into a surface through a software renderer that is made on
 * first need. BeginDraw decides whether a frame is drawn at all, and EndDraw finishes it and
 * writes the requested screenshot. The surface keeps its pixels between frames, which is what lets
 * SaveLastFrame write the picture after the run.
 */
#include "engine/platform/headless_platform.hpp"

#include <SDL_error.h>

#include "engine/platform/focus_change.hpp"
#include "engine/platform/frame_capture.hpp"
#include "engine/render/draw_target.hpp"
#include "engine/render/texture.hpp"

namespace eng {

HeadlessPlatform::HeadlessPlatform(Options o) : opts_(o) {
  if (opts_.frameDt <= 0) opts_.frameDt = 1.0 / 60.0;
  // One bad side replaces both, so a given width is not paired with a default height.
  if (opts_.width <= 0 || opts_.height <= 0) {
    opts_.width = kLogicalWidth;
    opts_.height = kLogicalHeight;
  }
  logical_ = LogicalSizeFor(opts_.width, opts_.height);
}

HeadlessPlatform::~HeadlessPlatform() {
  if (renderer_) {
    // Textures let go of the renderer while it still exists, and the surface goes last because the
    // renderer draws into it.
    Texture::ReleaseRenderer(renderer_);
    SDL_DestroyRenderer(renderer_);
  }
  if (surface_) SDL_FreeSurface(surface_);
}

void HeadlessPlatform::PumpEvents(Input& input, bool& quit) {
  // Input comes only from scripts and tests; the only events are simulated focus changes.
  (void)quit;
  std::vector<bool> changes;
  // Taking the queue first means a change queued from an onFocusChanged callback waits for the
  // next pump and does not disturb this loop.
  changes.swap(pendingFocus_);
  for (bool focused : changes) ApplyFocusChange(*this, input, focused);
}

bool HeadlessPlatform::EnsureTarget() {
  if (renderer_) return true;
  // ARGB8888: the layout SDL's software blitters have their fastest loops for.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, opts_.width, opts_.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  // Covers both failures, as renderer_ stays null without a surface. Clearing surface_ below lets
  // a later call start afresh.
  if (!renderer_) {
    FrameCapture::ReportError(std::string("HeadlessPlatform: cannot make a software renderer: ") + SDL_GetError());
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    return false;
  }
  DrawTarget::SetSurface(renderer_, surface_);
  SDL_RenderSetLogicalSize(renderer_, static_cast<int>(logical_.x), static_cast<int>(logical_.y));
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

bool HeadlessPlatform::BeginDraw(DrawContext& ctx) {
  if (pendingShot_.empty() && !keepLast_) return false;
  if (!EnsureTarget()) {
    // Forgets the request, or BeginDraw would retry and report the same failure each frame.
    pendingShot_.clear();
    return false;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  ctx.renderer = renderer_;
  ctx.width = static_cast<int>(logical_.x);
  ctx.height = static_cast<int>(logical_.y);
  drawing_ = true;
  return true;
}

bool HeadlessPlatform::PrepareTarget(DrawContext& ctx) {
  // Makes the target ahead of the first draw, without clearing it or marking a frame as begun.
  if (!keepLast_ || !EnsureTarget()) return false;
  ctx.renderer = renderer_;
  ctx.width = static_cast<int>(logical_.x);
  ctx.height = static_cast<int>(logical_.y);
  return true;
}

void HeadlessPlatform::EndDraw() {
  // Without a successful BeginDraw there is nothing to finish or count.
  if (!drawing_) return;
  drawing_ = false;
  // SDL may queue draw commands; they must reach the surface before its pixels are saved.
  SDL_RenderFlush(renderer_);
  ++framesDrawn_;
  if (pendingShot_.empty()) return;
  std::string err;
  if (!FrameCapture::SavePng(surface_, pendingShot_, &err))
    FrameCapture::ReportError("Screenshot: cannot write '" + pendingShot_ + "': " + err);
  pendingShot_.clear();
}

bool HeadlessPlatform::SaveLastFrame(const std::string& path, std::string* err) {
  // The surface alone is no proof of a picture, since PrepareTarget can make it before a frame is
  // drawn.
  if (!surface_ || framesDrawn_ == 0) {
    if (err) *err = "no frame was drawn";
    return false;
  }
  return FrameCapture::SavePng(surface_, path, err);
}

}  // namespace eng
