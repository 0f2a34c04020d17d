#pragma once
// The backend of tests and tools: no window, no audio device, a fixed frame length, as
// fast as the machine goes. A frame is drawn (into a software renderer on an ARGB8888
// surface) only when a screenshot was asked for it, or every frame while the last frame
// is kept for --screenshot.
#include <SDL_render.h>
#include <SDL_surface.h>

#include <string>
#include <vector>

#include "engine/core/logical_screen.hpp"
#include "engine/core/platform.hpp"

namespace eng {

class HeadlessPlatform : public Platform {
 public:
  struct Options {
    double frameDt = 1.0 / 60.0;  // seconds per frame
    // Size of the drawn picture; drawing is in logical units (LogicalSizeFor) and scaled.
    int width = kLogicalWidth, height = kLogicalHeight;
  };
  HeadlessPlatform() : HeadlessPlatform(Options{}) {}
  explicit HeadlessPlatform(Options o);
  ~HeadlessPlatform() override;

  bool headless() const override { return true; }
  void PumpEvents(Input& input, bool& quit) override;
  double FrameSeconds() override { return opts_.frameDt; }
  Vec2 ScreenSize() const override { return logical_; }
  Vec2 OutputSize() const override { return {static_cast<float>(opts_.width), static_cast<float>(opts_.height)}; }
  bool BeginDraw(DrawContext& ctx) override;
  bool drawsEveryFrame() const override { return keepLast_; }
  bool PrepareTarget(DrawContext& ctx) override;
  void EndDraw() override;
  void RequestScreenshot(const std::string& path) override { pendingShot_ = path; }
  std::string GetClipboard() override { return clipboard_; }
  void SetClipboard(const std::string& text) override { clipboard_ = text; }

  // A focus loss (false) or gain (true) arriving at the next pump, as a window's
  // SDL_WINDOWEVENT_FOCUS_LOST or SDL_APP_WILLENTERBACKGROUND would. Changes queued
  // together all arrive, in order (a phone resuming delivers both in one pump).
  void SimulateFocusChange(bool focused) { pendingFocus_.push_back(focused); }

  // Draw every frame so that SaveLastFrame has the final one.
  void SetKeepLastFrame(bool on) { keepLast_ = on; }
  // PNG of the last drawn frame; false and err when none was drawn or the write failed.
  bool SaveLastFrame(const std::string& path, std::string* err = nullptr);
  int framesDrawn() const { return framesDrawn_; }

 private:
  bool EnsureTarget();
  Options opts_;
  Vec2 logical_ = kLogicalSize;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string pendingShot_;
  std::string clipboard_;
  std::vector<bool> pendingFocus_;
  bool keepLast_ = false;
  bool drawing_ = false;
  int framesDrawn_ = 0;
};

}  // namespace eng
