#include "engine/platform/sdl_platform.hpp"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/focus_change.hpp"
#include "engine/render/texture.hpp"

namespace eng {

namespace {

// SDL mouse buttons -> 0 left, 1 right, 2 middle; -1 for the others.
int MouseIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

namespace {

// glGetString's calling convention: __stdcall on 32-bit Windows, the C one elsewhere.
#if defined(_WIN32) && !defined(_WIN64)
#define DICHROMA_GL_API __stdcall
#else
#define DICHROMA_GL_API
#endif

// GL_RENDERER of the current OpenGL context ("" when it cannot be read).
std::string GlRendererText() {
  using GetString = const unsigned char*(DICHROMA_GL_API*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
  return text ? reinterpret_cast<const char*>(text) : "";
}

// The render driver SDL_CreateRenderer(-1, accelerated) tries first: the SDL_RENDER_DRIVER
// one when it names a driver, else the first accelerated one of the build.
std::string FirstAcceleratedDriver(const char* hint) {
  std::string first;
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
    if (hint && SDL_strcasecmp(hint, info.name) == 0) return info.name;
    if (first.empty() && (info.flags & SDL_RENDERER_ACCELERATED)) first = info.name;
  }
  return first;
}

// The index of SDL's software render driver: asked for by index, it is made even when
// SDL_RENDER_DRIVER names another.
int SoftwareDriverIndex() {
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcasecmp(info.name, "software") == 0) return i;
  }
  return -1;
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Create(Options o, std::string* err) {
  auto fail = [&](const char* what) -> std::unique_ptr<SdlPlatform> {
    if (err) *err = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  // Game controllers start after the first frame is shown (StartControllers).
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start SDL video");
  p->ownsVideo_ = true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The software renderer's frames go to the window through the system's own framebuffer
  // (X11 shared memory, GDI, ...); without this SDL would show them through a texture of
  // a hidden OpenGL renderer, which on a machine without a GPU is llvmpipe again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
#ifdef __EMSCRIPTEN__
  // The page draws with WebGL; the browser decides what runs it.
  RendererStart start = o.renderer == RendererMode::Software ? RendererStart::Software : RendererStart::Accelerated;
#else
  RendererStart start = FirstRenderer(o.renderer, hint ? hint : "", GpuDevicePresent());
#endif
  const RendererStart asked = start;
  const std::string accelerated = start == RendererStart::Software ? "" : FirstAcceleratedDriver(hint);
  // Made at once with what the renderer needs (SDL_WINDOW_OPENGL for SDL's OpenGL
  // renderers): otherwise SDL destroys the window and makes it again as the renderer starts.
  const Uint32 base =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  const Uint32 needs = WindowFlagsForDriver(accelerated);
  p->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.windowWidth,
                                o.windowHeight, base | needs);
  std::string why;  // why the software renderer is used
  if (start == RendererStart::Software && o.renderer == RendererMode::Auto && !(hint && *hint)) why = "no GPU device";
  if (!p->window_ && needs != 0) {
    // No OpenGL at all (the dummy video driver, no libGL): a plain window for software.
    why = accelerated + " cannot start: " + SDL_GetError();
    start = RendererStart::Software;
    p->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.windowWidth,
                                  o.windowHeight, base);
  }
  if (!p->window_) return fail("cannot open the window");

  if (start != RendererStart::Software) {
    p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info;
    if (!p->renderer_) {
      why = "no accelerated renderer: " + std::string(SDL_GetError());
    } else if (SDL_GetRendererInfo(p->renderer_, &info) == 0) {
      const std::string name = info.name;
      // SDL_CreateRenderer leaves its OpenGL context current
      const std::string gl = WindowFlagsForDriver(name) == SDL_WINDOW_OPENGL ? GlRendererText() : "";
      if (KeepAccelerated(start, name, gl)) {
        p->rendererSummary_ = name + (gl.empty() ? "" : " on " + gl);
      } else {
        why = name + " here is " + (gl.empty() ? "SDL's software renderer" : gl) + ", which draws on the CPU";
        SDL_DestroyRenderer(p->renderer_);
        p->renderer_ = nullptr;
      }
    }
  }
  if (!p->renderer_ && asked == RendererStart::Accelerated)
    p->rendererProblem_ = "the accelerated renderer was asked for, but " + why + "; the software renderer draws";
  if (!p->renderer_) {
    p->renderer_ = SDL_CreateRenderer(p->window_, SoftwareDriverIndex(), SDL_RENDERER_SOFTWARE);
    if (!p->renderer_) return fail("cannot make a renderer");
    p->software_ = true;
    p->vsync_ = false;  // it presents at once: WaitForFrame paces it
    p->rendererSummary_ = why.empty() ? "software" : "software (" + why + ")";
  }
  p->FitLogicalSize();
  SDL_SetRenderDrawBlendMode(p->renderer_, SDL_BLENDMODE_BLEND);
  p->displayHz_ = p->QueryDisplayHz();
  return p;
}

void SdlPlatform::FitLogicalSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) w = h = 0;
  logical_ = LogicalSizeFor(w, h);
  SDL_RenderSetLogicalSize(renderer_, static_cast<int>(logical_.x), static_cast<int>(logical_.y));
}

int SdlPlatform::QueryDisplayHz() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

SdlPlatform::~SdlPlatform() {
  for (auto* c : pads_) SDL_GameControllerClose(c);
  if (renderer_) {
    Texture::ReleaseRenderer(renderer_);
    SDL_DestroyRenderer(renderer_);
  }
  if (window_) SDL_DestroyWindow(window_);
  if (ownsPads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlPlatform::StartControllers() {
  if (padsStarted_) return;
  padsStarted_ = true;
  // SDL reports every controller already plugged in as added: the next pump opens them.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) ownsPads_ = true;
  else if (Runtime* rt = Runtime::CurrentOrNull())
    rt->log().Warning(std::string("Platform: game controllers cannot start (") + SDL_GetError() +
                      "); keys, mouse and touch still work");
}

void SdlPlatform::PumpEvents(Input& input, bool& quit) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e, input, quit);
}

void SdlPlatform::HandleEvent(const SDL_Event& e, Input& input, bool& quit) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: quit = true; break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
      input.KeyDown(e.key.keysym.sym, e.key.repeat != 0);
      break;
    case SDL_KEYUP: input.KeyUp(e.key.keysym.sym); break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        bool known = false;
        for (auto* p : pads_)
          if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) known = true;
        // Opening again adds a reference; drop it when the pad is already open.
        if (known) SDL_GameControllerClose(c);
        else pads_.push_back(c);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (size_t i = 0; i < pads_.size(); ++i) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == e.cdevice.which) {
          SDL_GameControllerClose(pads_[i]);
          pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN: input.PadDown(static_cast<SDL_GameControllerButton>(e.cbutton.button)); break;
    case SDL_CONTROLLERBUTTONUP: input.PadUp(static_cast<SDL_GameControllerButton>(e.cbutton.button)); break;
    case SDL_CONTROLLERAXISMOTION:
      input.PadAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis), static_cast<float>(e.caxis.value) / 32767.0f);
      break;
    // Touches also arrive as synthetic mouse events (which == SDL_TOUCH_MOUSEID); those are
    // dropped so that one tap acts once.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int b = MouseIndex(e.button.button);
      if (b < 0) break;
      Vec2 at = FromTopLeft(e.button.x, e.button.y);
      if (e.type == SDL_MOUSEBUTTONDOWN) input.MouseDown(b, at);
      else input.MouseUp(b, at);
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      input.MouseWheel(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input.MouseMove(FromTopLeft(e.motion.x, e.motion.y));
      break;
    // Finger coordinates are fractions of the logical frame from the top-left (SDL's
    // renderer maps them through the letterbox).
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 at{e.tfinger.x * logical_.x, (1.0f - e.tfinger.y) * logical_.y};
      int finger = static_cast<int>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) input.TouchDown(finger, at);
      else if (e.type == SDL_FINGERMOTION) input.TouchMove(finger, at);
      else input.TouchUp(finger, at);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetFocused(false, input);
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetFocused(true, input);
      else if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) displayHz_ = QueryDisplayHz();
      else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) FitLogicalSize();
      break;
    case SDL_DISPLAYEVENT: displayHz_ = QueryDisplayHz(); break;
    case SDL_APP_WILLENTERBACKGROUND: SetFocused(false, input); break;
    case SDL_APP_DIDENTERFOREGROUND: SetFocused(true, input); break;
    default: break;
  }
}

void SdlPlatform::SetFocused(bool focused, Input& input) { ApplyFocusChange(*this, input, focused); }

double SdlPlatform::FrameSeconds() {
  uint64_t now = SDL_GetPerformanceCounter();
  double dt = lastCounter_ == 0
                  ? 1.0 / 60.0
                  : static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  return dt;
}

Vec2 SdlPlatform::OutputSize() const {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return ScreenSize();
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool SdlPlatform::BeginDraw(DrawContext& ctx) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  ctx.renderer = renderer_;
  ctx.width = static_cast<int>(logical_.x);
  ctx.height = static_cast<int>(logical_.y);
  return true;
}

bool SdlPlatform::PrepareTarget(DrawContext& ctx) {
  if (!renderer_) return false;
  ctx.renderer = renderer_;
  ctx.width = static_cast<int>(logical_.x);
  ctx.height = static_cast<int>(logical_.y);
  return true;
}

void SdlPlatform::EndDraw() {
  // Read back before presenting: afterwards the back buffer's content is undefined.
  if (!pendingShot_.empty() || keepLast_) {
    std::string err;
    if (!capture_.Grab(renderer_, &err)) {
      FrameCapture::ReportError("Screenshot: " + err);
    } else if (!pendingShot_.empty() && !capture_.Save(pendingShot_, &err)) {
      FrameCapture::ReportError("Screenshot: cannot write '" + pendingShot_ + "': " + err);
    }
    pendingShot_.clear();
  }
  SDL_RenderPresent(renderer_);
  StartControllers();
}

bool SdlPlatform::SaveLastFrame(const std::string& path, std::string* err) { return capture_.Save(path, err); }

void SdlPlatform::WaitForFrame(int targetFps) {
#ifdef __EMSCRIPTEN__
  // The browser calls each frame at the display's refresh; waiting here would only stall it.
  (void)targetFps;
  return;
#endif
  if (software_) {
    // Nothing else waits for the display (no vsync), and a frame the display does not
    // show is lost work: at most its rate (60 Hz when unknown), slept for, never spun.
    targetFps = SoftwareFrameRate(targetFps, displayHz_);
  } else {
    bool wantVsync = targetFps <= 0;
    if (wantVsync != vsync_) {
      SDL_RenderSetVSync(renderer_, wantVsync ? 1 : 0);
      vsync_ = wantVsync;
      nextDeadline_ = 0;
    }
    if (wantVsync) return;
  }
  const uint64_t freq = SDL_GetPerformanceFrequency();
  const uint64_t period = freq / static_cast<uint64_t>(targetFps);
  uint64_t now = SDL_GetPerformanceCounter();
  // After a long frame (or on the first one) start counting again instead of rushing.
  if (nextDeadline_ == 0 || now > nextDeadline_ + period) nextDeadline_ = now;
  if (now < nextDeadline_) {
    if (software_) {
      // A wake-up a little late makes the next wait shorter: the rate holds on average.
      std::this_thread::sleep_for(std::chrono::microseconds((nextDeadline_ - now) * 1000000 / freq));
    } else {
      uint64_t ms = (nextDeadline_ - now) * 1000 / freq;
      // Sleep most of the wait, spin the last millisecond: SDL_Delay oversleeps by ~1 ms,
      // and without vsync an even frame length is what keeps the motion smooth.
      if (ms > 1) SDL_Delay(static_cast<Uint32>(ms - 1));
      while (SDL_GetPerformanceCounter() < nextDeadline_) {
      }
    }
  }
  nextDeadline_ += period;
}

std::string SdlPlatform::GetClipboard() {
  char* t = SDL_GetClipboardText();
  std::string s = t ? t : "";
  SDL_free(t);
  return s;
}

void SdlPlatform::SetClipboard(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

void SdlPlatform::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace eng
