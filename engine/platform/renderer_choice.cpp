/*
 * Decides which SDL renderer to start, whether to keep it and how fast the software one runs.
 * SdlPlatform::Create calls FirstRenderer, opens the window with WindowFlagsForDriver's flags,
 * then lets KeepAccelerated judge the renderer SDL made. No state is kept between calls, and only
 * GpuDevicePresent looks at the machine; the rest depend on their arguments alone.
 */
#include "engine/platform/renderer_choice.hpp"

#include <SDL_video.h>

#include <cctype>
#include <filesystem>
#include <string>

namespace eng {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which a plain char can hold, hence the unsigned
  // cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<RendererMode> ParseRendererMode(std::string_view text) {
  if (text == "auto") return RendererMode::Auto;
  if (text == "software") return RendererMode::Software;
  if (text == "accelerated") return RendererMode::Accelerated;
  return std::nullopt;
}

const char* RendererModeName(RendererMode m) {
  switch (m) {
    case RendererMode::Software: return "software";
    case RendererMode::Accelerated: return "accelerated";
    case RendererMode::Auto: break;
  }
  return "auto";
}

RendererStart FirstRenderer(RendererMode mode, std::string_view renderDriverHint, bool gpuDevice) {
  if (mode == RendererMode::Software) return RendererStart::Software;
  if (mode == RendererMode::Accelerated) return RendererStart::Accelerated;
  // A non-empty hint skips the probe, so the gpuDevice answer no longer matters.
  if (!renderDriverHint.empty())
    return Lower(renderDriverHint) == "software" ? RendererStart::Software : RendererStart::Accelerated;
  return gpuDevice ? RendererStart::Probe : RendererStart::Software;
}

bool GpuDevicePresent(const std::string& devRoot) {
#if defined(__linux__) && !defined(__ANDROID__)
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* name : {"nvidia0", "nvidiactl", "dxg"})
    if (fs::exists(fs::path(devRoot) / name, ec)) return true;
  // With ec passed to the constructor and increment, a missing or unreadable dri directory ends
  // the loop instead of throwing.
  for (fs::directory_iterator it(fs::path(devRoot) / "dri", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (StartsWith(n, "card") || StartsWith(n, "renderD")) return true;
  }
  return false;
#else
  (void)devRoot;
  return true;
#endif
}

bool IsSoftwareGl(std::string_view glRenderer) {
  const std::string r = Lower(glRenderer);
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "gdi generic",
                          "apple software renderer"})
    if (r.find(cpu) != std::string::npos) return true;
  // Matched only at the start, with its space, so "swr " inside a longer name does not count.
  return StartsWith(r, "swr ");  // OpenSWR: "SWR (LLVM 15.0.6, 256 bits)"
}

bool KeepAccelerated(RendererStart start, std::string_view sdlRenderer, std::string_view glRenderer) {
  if (start == RendererStart::Software) return false;
  if (start == RendererStart::Accelerated) return true;
  // SDL's own software renderer never counts as accelerated
  if (Lower(sdlRenderer) == "software") return false;
  // An empty glRenderer matches no CPU name, so a probed non-OpenGL renderer is kept.
  return !IsSoftwareGl(glRenderer);
}

uint32_t WindowFlagsForDriver(std::string_view driverName) {
  const std::string d = Lower(driverName);
  if (StartsWith(d, "opengl")) return SDL_WINDOW_OPENGL;  // opengl, opengles2, opengles
  if (d == "metal") return SDL_WINDOW_METAL;
  return 0;
}

int SoftwareFrameRate(int targetFps, int displayHz) {
  const int hz = displayHz > 0 ? displayHz : 60;
  // Always above zero, as WaitForFrame divides by it: on a 60 Hz display, 30 gives 30, while 144
  // or 0 gives 60.
  return targetFps > 0 && targetFps < hz ? targetFps : hz;
}

}  // namespace eng
