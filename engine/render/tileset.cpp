/*
 * Works out how many tiles a texture holds and where each one lies, using authored counts where
 * they are above zero.
 */
#include "engine/render/tileset.hpp"

namespace eng {

std::shared_ptr<Tileset> Tileset::Make(std::shared_ptr<Texture> t, int tileW, int tileH, int firstgid, int margin,
                                       int spacing) {
  auto ts = std::make_shared<Tileset>();
  ts->texture = std::move(t);
  ts->tileWidth = tileW;
  ts->tileHeight = tileH;
  ts->firstgid = firstgid;
  ts->margin = margin;
  ts->spacing = spacing;
  return ts;
}

int Tileset::columnCount() const {
  if (columns > 0) return columns;
  if (!texture || tileWidth <= 0) return 0;
  // The last tile has no gap after it, so one spacing is added: width 72, margin 1, spacing 2 and
  // tiles of 16 give 72 / 18 = 4 columns.
  int usable = texture->width() - 2 * margin + spacing;
  return usable > 0 ? usable / (tileWidth + spacing) : 0;
}

int Tileset::count() const {
  if (tileCount > 0) return tileCount;
  if (!texture || tileHeight <= 0) return 0;
  int usable = texture->height() - 2 * margin + spacing;
  int rows = usable > 0 ? usable / (tileHeight + spacing) : 0;
  return rows * columnCount();
}

bool Tileset::SourceRect(int gid, SDL_Rect& out) const {
  if (!Contains(gid)) return false;
  int cols = columnCount();
  // An authored tileCount can pass Contains without a texture, leaving no columns to divide by.
  if (cols <= 0) return false;
  int local = gid - firstgid;
  out.x = margin + (local % cols) * (tileWidth + spacing);
  out.y = margin + (local / cols) * (tileHeight + spacing);
  out.w = tileWidth;
  out.h = tileHeight;
  return true;
}

}  // namespace eng
