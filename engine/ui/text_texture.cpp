/*
 * Owns a surface and the texture made from it for one renderer at a time. For creates the texture
 * when asked and keeps it until a different renderer asks or Reset frees both. Move assignment
 * frees its own pair first, then empties the source so that nothing is freed twice.
 */
#include "engine/ui/text_texture.hpp"

namespace eng {

TextTexture& TextTexture::operator=(TextTexture&& o) noexcept {
  if (this == &o) return *this;
  Reset(nullptr);
  surface_ = o.surface_;
  renderer_ = o.renderer_;
  texture_ = o.texture_;
  o.surface_ = nullptr;
  o.renderer_ = nullptr;
  o.texture_ = nullptr;
  return *this;
}

void TextTexture::Reset(SDL_Surface* s) {
  if (texture_) SDL_DestroyTexture(texture_);
  if (surface_) SDL_FreeSurface(surface_);
  texture_ = nullptr;
  renderer_ = nullptr;
  surface_ = s;
}

SDL_Texture* TextTexture::For(SDL_Renderer* r) {
  if (!surface_ || !r) return nullptr;
  if (texture_ && renderer_ == r) return texture_;
  if (texture_) SDL_DestroyTexture(texture_);
  // If creation fails texture_ stays null, so the next call tries again.
  texture_ = SDL_CreateTextureFromSurface(r, surface_);
  renderer_ = r;
  if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
  return texture_;
}

}  // namespace eng
