#pragma once
// A texture cut into equal tiles, left to right and top to bottom, as Tiled numbers them:
// global tile id (gid) firstgid is the top-left tile. margin is the border around the
// whole image and spacing the gap between tiles, both in pixels.
#include <SDL_rect.h>

#include <memory>
#include <string>

#include "engine/core/asset.hpp"
#include "engine/render/texture.hpp"

namespace eng {

class Tileset : public Asset {
 public:
  std::shared_ptr<Texture> texture;
  std::string name;
  int tileWidth = 0, tileHeight = 0;  // pixels
  int margin = 0, spacing = 0;
  int firstgid = 1;
  int columns = 0;    // 0: as many as fit the texture width
  int tileCount = 0;  // 0: every whole tile of the texture

  static std::shared_ptr<Tileset> Make(std::shared_ptr<Texture> t, int tileW, int tileH, int firstgid = 1,
                                       int margin = 0, int spacing = 0);

  int columnCount() const;
  int count() const;
  bool Contains(int gid) const { return gid >= firstgid && gid < firstgid + count(); }
  // Pixel rectangle of a global id in the texture; false when the id is not this set's.
  bool SourceRect(int gid, SDL_Rect& out) const;
};

}  // namespace eng
