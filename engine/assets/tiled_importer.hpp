#pragma once
// Tiled JSON maps (.tmj, orthogonal, finite or infinite) -> an object template. A pure
// function of the text (plus a reader for external tilesets), so it can be fuzzed.
// The mapping of layers, objects and properties is described in FORMAT.md.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object_template.hpp"

namespace eng {

struct TiledImportOptions {
  // Tile layer property "color" -> component classes added to the layer's object, e.g.
  // {"red", {"RedForTileMap"}}. "none" and "" add nothing.
  std::map<std::string, std::vector<std::string>> colorComponents;
  // Reads a file named by a tileset's "source" (already joined with the map's folder).
  // Unset: external tilesets are an error.
  std::function<std::optional<std::string>(const std::string& path)> readFile;
  // Component classes tried for the tile layer and its collider, first registered wins.
  std::vector<std::string> tileLayerTypes{"Tilemap", "TileLayer"};
  std::vector<std::string> tileColliderTypes{"TilemapCollider2D"};
  // Keep Tiled's flip flags in the top bits of layer tile ids (for a tile layer that
  // draws flipped tiles); by default they are cleared.
  bool keepFlipFlags = false;

  // Process-wide defaults the game sets once (the catalogue copies them per load).
  static TiledImportOptions& Defaults();
};

// A map object whose kind names a catalogue template: a placeholder child of the root
// that EmbedTemplates replaces with a copy of the template.
struct TiledPlacement {
  size_t child = 0;                                                // index in root.children
  std::string kind;                                                // template address
  std::vector<std::pair<std::string, nlohmann::json>> properties;  // name -> field value
  std::string pointer;
};

struct TiledMap {
  ObjectTemplate root;
  std::vector<TiledPlacement> templates;
  std::vector<std::string> warnings;  // "file: /pointer: text"
  float pixelsPerUnit = 1;
};

class TiledImporter {
 public:
  static bool Import(const std::string& text, const std::string& file, const TiledImportOptions& opts, TiledMap& out,
                     std::string& err);
  // Replaces placeholders with copies of their templates (ids kept unique per copy).
  static bool EmbedTemplates(TiledMap& map,
                             const std::function<const Prefab*(const std::string& address, std::string& err)>& find,
                             const std::string& file, std::string& err);
  // Tile ids keep their flip flags in the top four bits (horizontal, vertical, diagonal,
  // hexagonal 120 degrees).
  static constexpr uint32_t kFlipMask = 0xF0000000u;
};

}  // namespace eng
