#pragma once
// A PNG read back for pixel checks: RGBA32, so px(x, y)[0..3] is red, green, blue, alpha.
#include <SDL_image.h>

#include <cstdint>
#include <memory>
#include <string>

namespace eng::test {

struct PngPixels {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{nullptr, SDL_FreeSurface};
  std::string error;  // why the file could not be read ("" when it was)

  explicit PngPixels(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
      error = IMG_GetError();
      return;
    }
    surface.reset(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(s);
    if (!surface) error = SDL_GetError();
  }
  explicit operator bool() const { return surface != nullptr; }
  int w() const { return surface->w; }
  int h() const { return surface->h; }
  const uint8_t* px(int x, int y) const {
    return static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
  }
};

}  // namespace eng::test
