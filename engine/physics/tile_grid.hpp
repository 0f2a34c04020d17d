#pragma once
// Solid cells of one tile layer, as the physics module reads them. Row 0 is the bottom row;
// origin is the bottom-left corner of cell (0, 0) in the local space of the layer's object.
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

struct TileGrid {
  int width = 0, height = 0;
  Vec2 cellSize{1, 1};  // world units per cell (before the object's scale)
  Vec2 origin{0, 0};
  std::vector<uint8_t> solid;  // width * height, row-major from the bottom row

  void Resize(int w, int h) {
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
    solid.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  }
  bool IsSolid(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return solid[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
  }
  void Set(int x, int y, bool s) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    solid[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = s ? 1 : 0;
  }
};

}  // namespace eng
