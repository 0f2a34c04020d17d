#pragma once
// A rendered text picture: the surface, and its GPU texture made on first draw for the
// renderer that draws it (remade when another renderer draws it).
#include <SDL_render.h>
#include <SDL_surface.h>

namespace eng {

class TextTexture {
 public:
  TextTexture() = default;
  ~TextTexture() { Reset(nullptr); }
  TextTexture(const TextTexture&) = delete;
  TextTexture& operator=(const TextTexture&) = delete;
  TextTexture(TextTexture&& o) noexcept { *this = static_cast<TextTexture&&>(o); }
  TextTexture& operator=(TextTexture&& o) noexcept;

  // Takes ownership (nullptr: nothing to draw).
  void Reset(SDL_Surface* s);
  SDL_Surface* surface() const { return surface_; }
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  SDL_Texture* For(SDL_Renderer* r);

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

}  // namespace eng
