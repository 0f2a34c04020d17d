#pragma once
// Base of everything the asset catalogue hands out (textures, sprites, clips, templates,
// controllers, timelines, authored data assets).
#include <string>

namespace eng {

class Asset {
 public:
  virtual ~Asset() = default;
  std::string address;  // catalogue address it was loaded from (empty if made in code)
};

}  // namespace eng
