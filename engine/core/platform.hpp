#pragma once
// The window (SDL2) or the headless backend behind one interface.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/system.hpp"

namespace eng {

class Input;
class Runtime;

class Platform {
 public:
  virtual ~Platform() = default;
  virtual bool headless() const = 0;
  // Feed this frame's events into input. Sets quit when the window was closed.
  virtual void PumpEvents(Input& input, bool& quit) = 0;
  // Real seconds since the previous frame (fixed in headless mode).
  virtual double FrameSeconds() = 0;
  // Screen size in pixels (the logical 1920x1080 in headless mode).
  virtual Vec2 ScreenSize() const = 0;
  // The real picture in pixels, of any shape: the logical screen is letterboxed into it.
  virtual Vec2 OutputSize() const { return ScreenSize(); }
  // Begin drawing this frame: false when nothing is drawn (headless without screenshot).
  virtual bool BeginDraw(DrawContext& ctx) = 0;
  virtual void EndDraw() = 0;
  // Every frame is drawn (a window, or headless keeping its last frame).
  virtual bool drawsEveryFrame() const { return !headless(); }
  // Frames drawn so far (counted by the runtime).
  std::atomic<uint64_t> drawnFrames{0};
  // Pictures are decoded and prepared as scenes load, not in the frame that first shows
  // them: once a frame has been drawn (the start scene draws what it shows first, and
  // the rest as it is first shown) on a platform that draws every frame. Read from the
  // catalogue's loading thread too.
  bool preparesPictures() const { return drawnFrames > 0 && drawsEveryFrame(); }
  // The renderer and logical size later frames draw with, for preparing pictures between
  // frames (a scene's load); false when frames are not drawn every frame.
  virtual bool PrepareTarget(DrawContext& ctx) {
    (void)ctx;
    return false;
  }
  // Ask the next drawn frame to be saved as a PNG (headless draws that frame).
  virtual void RequestScreenshot(const std::string& path) = 0;
  // Wait to cap the frame rate (window only).
  virtual void WaitForFrame(int targetFps) { (void)targetFps; }
  virtual std::string GetClipboard() = 0;
  virtual void SetClipboard(const std::string& text) = 0;
  virtual void ToggleFullscreen() {}

  // True while the window lacks focus or the app is in the background; held input was
  // cleared when it was lost. Game code may pause on it.
  bool focusLost = false;
  // Called when focus is lost (false) or regained (true), inside PumpEvents.
  std::function<void(bool focused)> onFocusChanged;
};

}  // namespace eng
