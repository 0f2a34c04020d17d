/*
 * Makes sprites that cover all or part of a texture; Whole measures the picture and takes its name
 * from the path, then leaves the clipping and filling in to Part, which returns a sprite even
 * without a texture.
 */
#include "engine/render/sprite.hpp"

#include <algorithm>

#include "engine/core/files.hpp"

namespace eng {

std::shared_ptr<Sprite> Sprite::Whole(std::shared_ptr<Texture> t, float ppu, Vec2 pivot) {
  Rect r{0, 0, t ? static_cast<float>(t->width()) : 0.0f, t ? static_cast<float>(t->height()) : 0.0f};
  // Named after the file without its extension ("Menu_Space"), as pictures are found by name.
  std::string name;
  if (t && !t->path.empty()) {
    name = files::BaseName(t->path);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  }
  return Part(std::move(t), r, ppu, pivot, std::move(name));
}

std::shared_ptr<Sprite> Sprite::Part(std::shared_ptr<Texture> t, Rect rect, float ppu, Vec2 pivot, std::string name) {
  auto s = std::make_shared<Sprite>();
  if (t) {
    float tw = static_cast<float>(t->width()), th = static_cast<float>(t->height());
    // The far corner is clamped from the near one up, so the size never goes negative: x = -10, w
    // = 30 on a 64-pixel texture gives x0 = 0, x1 = 20, width 20.
    float x0 = std::clamp(rect.x, 0.0f, tw), y0 = std::clamp(rect.y, 0.0f, th);
    float x1 = std::clamp(rect.x + rect.w, x0, tw), y1 = std::clamp(rect.y + rect.h, y0, th);
    rect = {x0, y0, x1 - x0, y1 - y0};
  }
  s->texture = std::move(t);
  s->rect = rect;
  s->pivot = pivot;
  // worldSize() divides by this scale, so zero or less becomes 100.
  s->pixelsPerUnit = ppu > 0 ? ppu : 100;
  s->name = std::move(name);
  return s;
}

}  // namespace eng
