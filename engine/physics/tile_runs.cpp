/*
 * Sweeps the rows upwards, matching each run with the rectangles that reach the previous row. Both
 * are in x order, so one forward index is enough.
 */
#include "engine/physics/tile_runs.hpp"

namespace eng {

std::vector<TileRuns::Cells> TileRuns::Merge(const TileGrid& g) {
  std::vector<Cells> out;
  // Rectangles whose top is the previous row, in increasing x0.
  std::vector<size_t> open, next;
  for (int y = 0; y < g.height; ++y) {
    next.clear();
    size_t pi = 0;
    int x = 0;
    while (x < g.width) {
      if (!g.IsSolid(x, y)) {
        ++x;
        continue;
      }
      int x0 = x;
      while (x < g.width && g.IsSolid(x, y)) ++x;
      int x1 = x;
      while (pi < open.size() && out[open[pi]].x0 < x0) ++pi;
      // Both ends must match: [0, 3) above [0, 4) starts a new rectangle.
      if (pi < open.size() && out[open[pi]].x0 == x0 && out[open[pi]].x1 == x1) {
        out[open[pi]].y1 = y + 1;
        next.push_back(open[pi]);
        ++pi;
      } else {
        out.push_back({x0, y, x1, y + 1});
        next.push_back(out.size() - 1);
      }
    }
    // Rectangles this row did not extend drop out and can't grow again.
    open.swap(next);
  }
  return out;
}

}  // namespace eng
