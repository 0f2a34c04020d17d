// Tiled maps: any text imports to a template (with placeholders for catalogue
// templates) or to "file: ..." naming the fault; never an exception or a crash.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/assets/template_validator.hpp"
#include "engine/assets/tiled_importer.hpp"
#include "fuzz/fuzz_check.hpp"
#include "fuzz/fuzz_runtime.hpp"

namespace {

// A tileset file the map may name.
const char* kTileset = R"({"name":"ground","tilewidth":16,"tileheight":16,"tilecount":4,
  "properties":[{"name":"address","type":"string","value":"GroundTiles"}]})";

}  // namespace

// Runs one input through import, template embedding and validation, in that order. Each stage may
// refuse it, but then the message must start with the file name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Runtime& rt = fuzz::SharedRuntime();
  const std::string file = "maps/fuzz.tmj";
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::TiledImportOptions opts;
  opts.colorComponents = {
      {"red", {"SpriteRenderer"}}, {"blue", {"BoxCollider2D", "Rigidbody2D"}}, {"broken", {"NoSuchClass"}}};
  // Serves tilesets from memory, so no disk is touched: one well-formed, one cut-off JSON text,
  // and nothing for other paths.
  opts.readFile = [](const std::string& path) -> std::optional<std::string> {
    if (path == "maps/ground.tsj") return std::string(kTileset);
    if (path == "maps/bad.tsj") return std::string("{\"name\": [");
    return std::nullopt;
  };
  // The input's length picks the option, so both settings are exercised and a saved input repeats
  // its own: 7 bytes turn it on, 8 turn it off.
  opts.keepFlipFlags = size % 2 == 1;
  eng::TiledMap map;
  std::string err;
  if (!eng::TiledImporter::Import(text, file, opts, map, err)) {
    FUZZ_CHECK(err.rfind(file + ": ", 0) == 0, err.c_str());
    return 0;
  }
  for (const auto& w : map.warnings) FUZZ_CHECK(w.rfind(file + ": ", 0) == 0, w.c_str());
  // child is an index into the root's children, so a value equal to their count is already out of
  // range.
  for (const auto& pl : map.templates) FUZZ_CHECK(pl.child < map.root.children.size(), pl.kind.c_str());
  auto find = [](const std::string& address, std::string& why) -> const eng::Prefab* {
    // The raw pointer stays valid because Spike keeps its own static shared pointer to the prefab.
    if (address == "Spike") return fuzz::Spike().get();
    why = "not in the fuzz catalogue";
    return nullptr;
  };
  if (!eng::TiledImporter::EmbedTemplates(map, find, file, err)) {
    FUZZ_CHECK(err.rfind(file + ": ", 0) == 0, err.c_str());
    return 0;
  }
  // Checked before validation, which then sees the tree with the embedded templates in place.
  FUZZ_CHECK(map.templates.empty(), "every placeholder is replaced");
  fuzz::NoAssets assets;
  if (!eng::TemplateValidator::Validate(rt, {&map.root}, assets, file, err))
    FUZZ_CHECK(err.rfind(file + ": ", 0) == 0, err.c_str());
  return 0;
}
