#pragma once
// Implemented by a component that holds tiles (a tile layer) so that a TilemapCollider2D
// on the same object can build its shapes from them.
#include "engine/physics/tile_grid.hpp"

namespace eng {

class ITileSource {
 public:
  virtual ~ITileSource() = default;
  virtual const TileGrid& tileGrid() const = 0;
  // Changes whenever the solid cells, cell size or origin change (the collider rebuilds).
  virtual unsigned tileGridVersion() const = 0;
};

}  // namespace eng
