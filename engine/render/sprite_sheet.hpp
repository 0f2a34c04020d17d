#pragma once
// Frames of one texture as Sprites: cut by a grid (left to right, top to bottom) or by a
// JSON list of named rectangles. The sheet file beside its picture:
//
//   {"texture": "player.png", "pixelsPerUnit": 100, "pivot": [0.5, 0],
//    "grid": [64, 64]}                                   // or
//   {"texture": "coin.svg", "frames": [{"name": "coin_0", "rect": [0, 0, 32, 32]},
//                                      {"name": "coin_1", "rect": [32, 0, 32, 32], "pivot": [0.5, 0.5]}]}
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/render/sprite.hpp"

namespace eng {

class SpriteSheet : public Asset {
 public:
  std::shared_ptr<Texture> texture;
  std::vector<std::shared_ptr<Sprite>> sprites;
  // Grid cut of an authored sheet asset (see Cut); ignored by the factories below.
  int cellWidth = 0, cellHeight = 0;  // pixels
  float pixelsPerUnit = 100;
  Vec2 pivot{0.5f, 0.5f};

  // Refill sprites from texture and the grid fields (after the fields are loaded).
  void Cut();

  // Cells of cellW x cellH pixels; partial cells at the right and bottom edges are left
  // out. Sprites are named "<prefix>_<index>".
  static std::shared_ptr<SpriteSheet> Grid(std::shared_ptr<Texture> t, int cellW, int cellH, float ppu = 100,
                                           Vec2 pivot = {0.5f, 0.5f}, const std::string& prefix = "frame");
  // Frames from the sheet JSON above (its "texture" member is ignored here). source names
  // the file in err, with the JSON pointer of the fault.
  static std::shared_ptr<SpriteSheet> FromJson(std::shared_ptr<Texture> t, const nlohmann::json& j,
                                               const std::string& source, std::string* err);
  // Reads the sheet file and its texture (relative to the file's folder).
  static std::shared_ptr<SpriteSheet> Load(const std::string& path, std::string* err);

  size_t size() const { return sprites.size(); }
  std::shared_ptr<Sprite> operator[](size_t i) const { return i < sprites.size() ? sprites[i] : nullptr; }
  std::shared_ptr<Sprite> Find(const std::string& name) const;
};

}  // namespace eng
