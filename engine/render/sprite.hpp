#pragma once
// A rectangle of a texture with a pivot and a pixels-per-unit scale (100 px = 1 world
// unit by default), as drawn by SpriteRenderer and UI images.
#include <memory>
#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace eng {

class Sprite : public Asset {
 public:
  std::shared_ptr<Texture> texture;
  Rect rect;               // pixels in the texture, origin top-left
  Vec2 pivot{0.5f, 0.5f};  // 0..1 of the rect, origin bottom-left
  float pixelsPerUnit = 100;
  std::string name;

  static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> t, float ppu = 100, Vec2 pivot = {0.5f, 0.5f});
  // A part of a texture; the rect is clipped to the texture.
  static std::shared_ptr<Sprite> Part(std::shared_ptr<Texture> t, Rect rect, float ppu = 100, Vec2 pivot = {0.5f, 0.5f},
                                      std::string name = {});
  Vec2 worldSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
};

}  // namespace eng
