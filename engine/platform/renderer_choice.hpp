#pragma once
// Which SDL renderer draws the window. An "accelerated" renderer is only a gain on a real
// GPU: on a machine without one, SDL's OpenGL renderer runs on Mesa's llvmpipe, which
// costs about 3 cores and 130 MB more than the software renderer for the same picture
// (whose copies are made at their drawn pixel size, so a frame is plain blits). So the
// default keeps OpenGL only when its driver is not a CPU one. These functions decide;
// SdlPlatform asks SDL and carries them out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// --renderer: auto (the default), software or accelerated.
enum class RendererMode { Auto, Software, Accelerated };

std::optional<RendererMode> ParseRendererMode(std::string_view text);
const char* RendererModeName(RendererMode m);

// What to make first.
enum class RendererStart {
  Software,     // the software renderer on the window's surface, no OpenGL at all
  Accelerated,  // SDL's accelerated renderer, kept whatever it draws with
  Probe,        // SDL's accelerated renderer, dropped for software if it draws on the CPU
};

// renderDriverHint is SDL_RENDER_DRIVER ("" when unset). The option wins over the hint;
// SDL_RENDER_DRIVER=software asks for software, another driver name for that driver as is.
// Without a GPU device (gpuDevice false) OpenGL can only draw on the CPU: software at
// once, without loading a GL driver just to learn that (llvmpipe alone costs ~60 MB).
RendererStart FirstRenderer(RendererMode mode, std::string_view renderDriverHint, bool gpuDevice = true);

// Whether the system under devRoot has a device a GPU driver draws through: on Linux a
// DRM node (dri/card*, dri/renderD*), NVIDIA's nvidia* or WSL's dxg. Elsewhere (and on
// Android, where apps cannot see /dev) always true: the probe of the renderer decides.
bool GpuDevicePresent(const std::string& devRoot = "/dev");

// GL_RENDERER texts of drivers that draw on the CPU: Mesa's llvmpipe, softpipe and swrast,
// OpenSWR, SwiftShader, Windows' GDI Generic, Apple's software renderer.
bool IsSoftwareGl(std::string_view glRenderer);

// After SDL made an accelerated renderer named sdlRenderer ("opengl", "opengles2",
// "direct3d11", ...) whose GL_RENDERER is glRenderer ("" when not OpenGL): keep it?
bool KeepAccelerated(RendererStart start, std::string_view sdlRenderer, std::string_view glRenderer);

// SDL_WINDOW_* flags the window needs for the render driver so named: made with them,
// the window is not destroyed and made again when the renderer starts.
uint32_t WindowFlagsForDriver(std::string_view driverName);

// Frames a second of the software renderer, which has no vsync: the game's target
// (<= 0: none) but never more than the display shows (displayHz <= 0: unknown, 60).
int SoftwareFrameRate(int targetFps, int displayHz);

}  // namespace eng
