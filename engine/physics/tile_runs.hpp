#pragma once
// Merges the solid cells of a grid into few rectangles: each row is cut into runs of
// solid cells, and a run exactly under a run of the same extent extends it upwards.
// Top surfaces are then always one rectangle edge, with no seams between tiles.
#include <vector>

#include "engine/physics/tile_grid.hpp"

namespace eng {

class TileRuns {
 public:
  struct Cells {
    int x0, y0, x1, y1;  // cells [x0, x1) x [y0, y1)
    bool operator==(const Cells&) const = default;
  };
  static std::vector<Cells> Merge(const TileGrid& g);
};

}  // namespace eng
