#pragma once
// Collision of a whole tile layer: one static body whose boxes are the solid cells merged
// into row runs (and runs of equal extent stacked into taller boxes), so a body sliding
// on a floor never meets a seam between tiles. The cells come from an ITileSource on the
// same object, else from the object's Tilemap (the render module's tile layer), else from
// SetGrid. Changes of the source are picked up at the next physics step.
#include "engine/core/object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/tile_grid.hpp"

namespace eng {

class ITileSource;
class Tilemap;

class TilemapCollider2D final : public Collider2D {
 public:
  // Cells to use when the object has no tile source (tools, tests, generated layers).
  void SetGrid(TileGrid grid);
  // The cells in use (the source's, else the one given to SetGrid).
  const TileGrid& grid() const;
  int boxCount() const { return boxCount_; }

 protected:
  void BuildShapes(ShapeSink& sink) override;
  bool SourceChanged() final;

 private:
  friend class PhysicsWorld;  // polls SourceChanged every step (a direct call)

  // The object's tile source, else its Tilemap; looked up again only after its components
  // changed (a dynamic_cast over every component of every tile layer each step was a
  // tenth of a frame).
  struct Sources {
    unsigned componentsVersion = ~0u;
    const ITileSource* source = nullptr;
    const Tilemap* layer = nullptr;  // only without a source
  };
  const Sources& LookUp() const {
    if (sources_.componentsVersion != object().componentsVersion()) LookUpAgain();
    return sources_;
  }
  void LookUpAgain() const;
  // the layer of the looked-up sources (a destroyed one is passed over)
  const Tilemap* LayerOf(const Sources& s) const;
  const Tilemap* LiveLayer() const;  // the object's Tilemap not marked for destruction
  const ITileSource* FindSource() const;
  const Tilemap* FindLayer() const;
  // Copies the layer's cells into layerGrid_ when they changed; true when they did.
  bool ReadLayer(const Tilemap& layer);
  TileGrid own_;
  TileGrid layerGrid_;
  unsigned seenSourceVersion_ = ~0u;
  // What the layer looked like when last read (its version alone misses direct field writes).
  struct LayerStamp {
    unsigned version = ~0u;
    int w = -1, h = -1;
    Vec2 cell;
    bool operator==(const LayerStamp&) const = default;
  } layerStamp_;
  int boxCount_ = 0;
  mutable Sources sources_;
  const void* builtFrom_ = nullptr;  // the source or layer of the built shapes (nullptr: own_)
};

}  // namespace eng
