#include "engine/physics/tilemap_collider2d.hpp"

#include "engine/physics/tile_runs.hpp"
#include "engine/physics/tile_source.hpp"
#include "engine/render/tilemap.hpp"

namespace eng {

void TilemapCollider2D::LookUpAgain() const {
  sources_ = {object().componentsVersion(), nullptr, nullptr};
  for (auto& c : object().components())
    if (auto* s = dynamic_cast<const ITileSource*>(c.get())) {
      sources_.source = s;
      break;
    }
  if (!sources_.source) sources_.layer = GetComponent<Tilemap>();
}

const ITileSource* TilemapCollider2D::FindSource() const { return LookUp().source; }

const Tilemap* TilemapCollider2D::LiveLayer() const { return GetComponent<Tilemap>(); }

inline const Tilemap* TilemapCollider2D::LayerOf(const Sources& s) const {
  // a destroyed layer stays among the components until the end of the frame
  if (s.layer && s.layer->destroyed()) [[unlikely]]
    return LiveLayer();
  return s.layer;
}

const Tilemap* TilemapCollider2D::FindLayer() const { return LayerOf(LookUp()); }

void TilemapCollider2D::SetGrid(TileGrid grid) {
  own_ = std::move(grid);
  Refresh();
}

const TileGrid& TilemapCollider2D::grid() const {
  if (const ITileSource* s = FindSource()) return s->tileGrid();
  if (FindLayer()) return layerGrid_;
  return own_;
}

bool TilemapCollider2D::ReadLayer(const Tilemap& layer) {
  LayerStamp stamp{layer.version(), layer.width(), layer.height(), layer.tileSize};
  if (stamp == layerStamp_) return false;
  layerStamp_ = stamp;
  // The object's position is the bottom-left corner of cell (0, 0); the sink applies the
  // transform, so cells stay in local units here.
  layerGrid_.Resize(layer.width(), layer.height());
  layerGrid_.cellSize = layer.tileSize;
  layerGrid_.origin = {0, 0};
  for (int y = 0; y < layer.height(); ++y)
    for (int x = 0; x < layer.width(); ++x) layerGrid_.Set(x, y, layer.IsSolid(x, y));
  return true;
}

bool TilemapCollider2D::SourceChanged() {
  const Sources& found = LookUp();
  if (const ITileSource* s = found.source) {
    if (s != builtFrom_) return true;
    unsigned v = s->tileGridVersion();
    if (v == seenSourceVersion_) return false;
    seenSourceVersion_ = v;
    return true;
  }
  const Tilemap* layer = LayerOf(found);
  // a layer taken away leaves the cells given to SetGrid
  if (layer != builtFrom_) return true;
  if (!layer) return false;
  // polled every step for every enabled tile layer: the usual answer without a call
  if (layer->version() == layerStamp_.version && layer->width() == layerStamp_.w && layer->height() == layerStamp_.h &&
      layer->tileSize.x == layerStamp_.cell.x && layer->tileSize.y == layerStamp_.cell.y)
    return false;
  return ReadLayer(*layer);
}

void TilemapCollider2D::BuildShapes(ShapeSink& sink) {
  builtFrom_ = nullptr;
  if (const ITileSource* s = FindSource()) {
    seenSourceVersion_ = s->tileGridVersion();
    builtFrom_ = s;
  } else if (const Tilemap* layer = FindLayer()) {
    ReadLayer(*layer);
    builtFrom_ = layer;
  }
  const TileGrid& g = grid();
  boxCount_ = 0;
  for (const auto& r : TileRuns::Merge(g)) {
    Vec2 lo{g.origin.x + g.cellSize.x * static_cast<float>(r.x0), g.origin.y + g.cellSize.y * static_cast<float>(r.y0)};
    Vec2 size{g.cellSize.x * static_cast<float>(r.x1 - r.x0), g.cellSize.y * static_cast<float>(r.y1 - r.y0)};
    sink.Box(lo + size * 0.5f + offset, size);
    ++boxCount_;
  }
}

}  // namespace eng
