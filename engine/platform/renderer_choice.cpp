#include "engine/platform/renderer_choice.hpp"

#include <SDL_video.h>

#include <cctype>
#include <string>

namespace eng {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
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

RendererStart FirstRenderer(RendererMode mode, std::string_view renderDriverHint) {
  if (mode == RendererMode::Software) return RendererStart::Software;
  if (mode == RendererMode::Accelerated) return RendererStart::Accelerated;
  if (renderDriverHint.empty()) return RendererStart::Probe;
  return Lower(renderDriverHint) == "software" ? RendererStart::Software : RendererStart::Accelerated;
}

bool IsSoftwareGl(std::string_view glRenderer) {
  const std::string r = Lower(glRenderer);
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "gdi generic",
                          "apple software renderer"})
    if (r.find(cpu) != std::string::npos) return true;
  return StartsWith(r, "swr ");  // OpenSWR: "SWR (LLVM 15.0.6, 256 bits)"
}

bool KeepAccelerated(RendererStart start, std::string_view sdlRenderer, std::string_view glRenderer) {
  if (start == RendererStart::Software) return false;
  if (start == RendererStart::Accelerated) return true;
  // SDL's own software renderer never counts as accelerated
  if (Lower(sdlRenderer) == "software") return false;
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
  return targetFps > 0 && targetFps < hz ? targetFps : hz;
}

}  // namespace eng
