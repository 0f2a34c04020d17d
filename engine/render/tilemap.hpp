#pragma once
// A tile layer: a grid of global tile ids (0 = empty) drawn from its tilesets, one colour
// tinting the whole layer (the game fades a red or blue layer to alpha 0.4). The object's
// world position is the bottom-left corner of cell (0, 0); x grows right, y grows up.
// Layers are drawn axis aligned (the object's rotation is not applied).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/tileset.hpp"

namespace eng {

struct RenderRegistry;

class Tilemap final : public Component {
 public:
  // Tiled's flip flags in the top bits of a stored id.
  static constexpr uint32_t kFlipH = 0x80000000u, kFlipV = 0x40000000u, kFlipD = 0x20000000u;
  static constexpr uint32_t kIdMask = 0x0fffffffu;

  Tilemap();
  ~Tilemap() override;

  std::vector<std::shared_ptr<Tileset>> tilesets;  // any order; each id goes to its set
  // First ids the tile data was written with, one per entry of tilesets (a Tiled map
  // numbers its tilesets itself and renumbers them on save). Empty: the tilesets' own.
  std::vector<int> firstgids;
  int gridWidth = 0, gridHeight = 0;  // cells
  // Row-major, top row first (as Tiled writes them); ids may carry the flip flags.
  std::vector<uint32_t> tiles;
  Vec2 tileSize{1, 1};  // cell size in world units before the transform's scale
  Color color = Color::White();
  int sortingOrder = 0;

  // ---- grid access (physics builds the layer's collider from these) ----
  int width() const { return gridWidth; }
  int height() const { return gridHeight; }
  Vec2 cellSize() const;  // world units, scale included
  Vec2 origin() const;    // world bottom-left corner of cell (0, 0)
  // Id without flip flags at cell (x, y), y counted from the bottom; 0 outside the grid.
  int TileAt(int x, int y) const;
  uint32_t RawAt(int x, int y) const;
  bool IsSolid(int x, int y) const { return TileAt(x, y) != 0; }
  // World bounds of the whole grid.
  Rect bounds() const;
  // Bumped by every change through the setters below (colliders rebuild on change).
  unsigned version() const { return version_; }

  void Resize(int w, int h);  // clears every cell
  void SetTile(int x, int y, uint32_t id);
  // Rows top first, as in a Tiled layer's data; a short list leaves the rest empty.
  void SetTiles(int w, int h, std::vector<uint32_t> topDownRows);
  const Tileset* TilesetFor(int gid) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  friend struct RenderRegistry;
  int Index(int x, int y) const;
  unsigned version_ = 0;
  int regIndex_ = -1;
  uint64_t drawSeq_;
  std::weak_ptr<RenderRegistry> reg_;
};

}  // namespace eng
