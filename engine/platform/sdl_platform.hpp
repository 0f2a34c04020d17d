#pragma once
// The window backend: a resizable, high-DPI aware SDL2 window showing the logical
// screen (1080 high, as wide as the window between 16:9 and 2.4:1, letterboxed beyond), an accelerated renderer on a
// GPU (vsync unless a target frame rate caps the loop) or the software renderer on the window's surface (frames capped
// at the display's rate; see renderer_choice.hpp), keys, mouse, touches and hot-plugged game controllers (started after
// the first frame is shown). F11 toggles fullscreen. Focus loss (or going to the background) releases held input and
// sets focusLost; the game decides whether to pause.
#include <SDL_gamecontroller.h>
#include <SDL_render.h>
#include <SDL_video.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/logical_screen.hpp"
#include "engine/core/platform.hpp"
#include "engine/platform/frame_capture.hpp"
#include "engine/platform/renderer_choice.hpp"

union SDL_Event;

namespace eng {

class SdlPlatform : public Platform {
 public:
  struct Options {
    std::string title = "Dichroma";
    int windowWidth = 1280, windowHeight = 720;  // initial size in screen coordinates
    bool hidden = false;                         // tests: no visible window
    RendererMode renderer = RendererMode::Auto;  // --renderer
  };
  // nullptr and err when the video system, window or renderer cannot be made.
  static std::unique_ptr<SdlPlatform> Create(Options o, std::string* err = nullptr);
  ~SdlPlatform() override;

  bool headless() const override { return false; }
  void PumpEvents(Input& input, bool& quit) override;
  double FrameSeconds() override;
  Vec2 ScreenSize() const override { return logical_; }
  Vec2 OutputSize() const override;
  bool BeginDraw(DrawContext& ctx) override;
  bool PrepareTarget(DrawContext& ctx) override;
  void EndDraw() override;
  void RequestScreenshot(const std::string& path) override { pendingShot_ = path; }
  void WaitForFrame(int targetFps) override;
  std::string GetClipboard() override;
  void SetClipboard(const std::string& text) override;
  void ToggleFullscreen() override;

  // Translate one SDL event into input (PumpEvents calls this for each polled event).
  void HandleEvent(const SDL_Event& e, Input& input, bool& quit);
  // Keep a copy of every drawn frame so SaveLastFrame can write the final one.
  void SetKeepLastFrame(bool on) { keepLast_ = on; }
  bool SaveLastFrame(const std::string& path, std::string* err = nullptr);

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  bool software() const { return software_; }
  // For the log: the renderer in use and why, e.g. "software (OpenGL here is llvmpipe
  // (LLVM 15.0.6, 256 bits), which draws on the CPU)".
  const std::string& rendererSummary() const { return rendererSummary_; }
  // A forced renderer that could not be had ("" when none): a warning for the log.
  const std::string& rendererProblem() const { return rendererProblem_; }
  int controllerCount() const { return static_cast<int>(pads_.size()); }
  // SDL's game controllers (joystick devices, mappings: 1-2 ms, much more with some USB
  // devices) start once the first frame has been presented, not before it; controllers
  // plugged in before that are reported as added at the next pump. Idempotent.
  // A failure is a warning in the log; keys, mouse and touch go on.
  void StartControllers();

 private:
  SdlPlatform() = default;
  void SetFocused(bool focused, Input& input);
  // The refresh rate of the display showing the window; 0 when SDL does not know it.
  int QueryDisplayHz() const;
  // The logical screen for the renderer's output size now (at start and on a resize).
  void FitLogicalSize();
  // Logical pixels from the top-left (SDL's renderer already scaled them) -> from the bottom-left.
  static Vec2 FromTopLeft(int x, int y) { return {static_cast<float>(x), kLogicalHeight - static_cast<float>(y)}; }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_GameController*> pads_;
  Vec2 logical_ = kLogicalSize;
  FrameCapture capture_;
  std::string pendingShot_;
  bool keepLast_ = false;
  bool vsync_ = true;
  bool software_ = false;
  int displayHz_ = 0;
  std::string rendererSummary_, rendererProblem_;
  uint64_t lastCounter_ = 0;   // performance counter at the previous FrameSeconds
  uint64_t nextDeadline_ = 0;  // performance counter when the capped frame may end; 0: unset
  bool ownsVideo_ = false;
  bool padsStarted_ = false, ownsPads_ = false;
};

}  // namespace eng
