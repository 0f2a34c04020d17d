/*
 * Keeps a grid of tile ids and answers queries about it by cell and in world units. Cells count up
 * from the bottom while tiles holds the top row first, so lookups go through Index, which does the
 * flip. Awake renumbers the ids once; edits made later through the setters bump version_, which
 * tells users of the grid that it changed. OnEnable and OnDisable enter and remove the map in the
 * render registry.
 */
#include "engine/render/tilemap.hpp"

#include "engine/core/runtime.hpp"
#include "engine/render/render_registry.hpp"
#include "engine/render/render_system.hpp"

namespace eng {

Tilemap::Tilemap() : drawSeq_(RenderRegistry::NextSeq()) {}

// The weak pointer fails to lock if the registry has already gone, and then there is nothing to
// leave.
Tilemap::~Tilemap() {
  if (auto r = reg_.lock()) RenderRegistry::Remove(r->tilemaps, this);
}

// Rewrite ids from the map's numbering to the tilesets' own, once.
void Tilemap::Awake() {
  // Without exactly one first id per tileset the ids can't be matched up, so they stay as written.
  if (firstgids.size() != tilesets.size() || firstgids.empty()) {
    firstgids.clear();
    return;
  }
  constexpr uint32_t kFlips = 0xF0000000u;
  for (uint32_t& t : tiles) {
    const uint32_t gid = t & ~kFlips;
    if (gid == 0) continue;
    // The owner is the set with the highest first id not above gid. With first ids 1 and 101, id
    // 105 is local tile 4 of the second set; if that set's own firstgid is 1, it becomes 5.
    int best = -1;
    for (size_t i = 0; i < tilesets.size(); ++i)
      if (tilesets[i] && firstgids[i] <= static_cast<int>(gid) && (best < 0 || firstgids[i] > firstgids[size_t(best)]))
        best = static_cast<int>(i);
    if (best < 0) continue;
    const Tileset& ts = *tilesets[size_t(best)];
    const int local = static_cast<int>(gid) - firstgids[size_t(best)];
    if (local >= ts.count()) continue;
    t = (t & kFlips) | static_cast<uint32_t>(ts.firstgid + local);
  }
  // Emptying the list makes a second Awake return early instead of renumbering twice.
  firstgids.clear();
  ++version_;
}

void Tilemap::OnEnable() {
  if (auto* rs = runtime().Get<RenderSystem>()) {
    auto r = rs->registry();
    reg_ = r;
    RenderRegistry::Add(r->tilemaps, this);
  }
}

void Tilemap::OnDisable() {
  if (auto r = reg_.lock()) RenderRegistry::Remove(r->tilemaps, this);
}

Vec2 Tilemap::cellSize() const {
  Vec3 s = transform().lossyScale();
  return {tileSize.x * std::fabs(s.x), tileSize.y * std::fabs(s.y)};
}

Vec2 Tilemap::origin() const { return transform().position().xy(); }

int Tilemap::Index(int x, int y) const {
  if (x < 0 || y < 0 || x >= gridWidth || y >= gridHeight) return -1;
  // In a grid 4 wide and 3 high, cell (1, 0) is at (3 - 1 - 0) * 4 + 1 = 9.
  int i = (gridHeight - 1 - y) * gridWidth + x;
  return i < static_cast<int>(tiles.size()) ? i : -1;
}

uint32_t Tilemap::RawAt(int x, int y) const {
  int i = Index(x, y);
  return i < 0 ? 0u : tiles[static_cast<size_t>(i)];
}

int Tilemap::TileAt(int x, int y) const { return static_cast<int>(RawAt(x, y) & kIdMask); }

Rect Tilemap::bounds() const {
  Vec2 o = origin(), c = cellSize();
  return {o.x, o.y, c.x * gridWidth, c.y * gridHeight};
}

void Tilemap::Resize(int w, int h) {
  gridWidth = std::max(0, w);
  gridHeight = std::max(0, h);
  tiles.assign(static_cast<size_t>(gridWidth) * static_cast<size_t>(gridHeight), 0u);
  ++version_;
}

void Tilemap::SetTile(int x, int y, uint32_t id) {
  // Index rejects cells past the end of tiles, so a short list is filled up first.
  if (tiles.size() < static_cast<size_t>(gridWidth) * static_cast<size_t>(gridHeight))
    tiles.resize(static_cast<size_t>(gridWidth) * static_cast<size_t>(gridHeight), 0u);
  int i = Index(x, y);
  if (i < 0) return;
  tiles[static_cast<size_t>(i)] = id;
  ++version_;
}

void Tilemap::SetTiles(int w, int h, std::vector<uint32_t> topDownRows) {
  gridWidth = std::max(0, w);
  gridHeight = std::max(0, h);
  tiles = std::move(topDownRows);
  tiles.resize(static_cast<size_t>(gridWidth) * static_cast<size_t>(gridHeight), 0u);
  ++version_;
}

// Takes an id without flip flags, as TileAt returns it.
const Tileset* Tilemap::TilesetFor(int gid) const {
  for (auto& ts : tilesets)
    if (ts && ts->Contains(gid)) return ts.get();
  return nullptr;
}

}  // namespace eng
