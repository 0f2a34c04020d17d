/*
 * Registers the test classes under the names that JSON files use, then gives each test its own
 * runtime to load those files into. A test usually calls Write to create files, Manifest to give
 * them addresses, and then loads through the catalogue or the scene list; LogHas and LogText read
 * what was reported. The type registry and Mover::awakes are shared by the whole process, while
 * the runtime, its log and the catalogue are replaced for each test.
 */
#pragma once
// Small component and data classes for the content tests, a fresh runtime with the
// catalogue installed, and file helpers for the runtime's temporary folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_catalogue.hpp"
#include "engine/assets/json_asset.hpp"
#include "engine/assets/module.hpp"
#include "engine/core/files.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"

namespace test {

// Has one field for each way a file can point elsewhere: an object, a component, a JSON asset and
// a template, besides a plain number and a list.
struct Mover : eng::Component {
  // Counts across all runtimes, so SetUp has to zero it before a test can compare it with a fixed
  // number.
  static inline int awakes = 0;
  float speed = 0;
  eng::Handle<eng::Object> target;
  eng::Handle<Mover> buddy;
  std::shared_ptr<eng::JsonAsset> config;
  std::shared_ptr<eng::Prefab> spawn;
  std::vector<int> steps;
  void Awake() override { ++awakes; }
};

// Its fields match the property types of a Tiled object: string, int, float, bool, color and
// object. "size" is filled from the object's rectangle instead.
struct Marker : eng::Component {
  std::string label;
  int count = 0;
  float weight = 0;
  bool flag = false;
  eng::Color tint;
  eng::Handle<eng::Object> other;
  eng::Vec2 size;
};

// Stand-ins for the render and physics classes a Tiled layer gets.
struct TileLayer : eng::Component {
  // Both are counted in tiles, not in pixels or units.
  int width = 0, height = 0;
  // Row by row with the top row first, width * height entries; 0 is an empty cell.
  std::vector<uint32_t> tiles;
  eng::Vec2 cellSize;
  int sortingOrder = 0;
  std::vector<std::shared_ptr<eng::JsonAsset>> tilesets;
};
struct TilemapCollider2D : eng::Component {
  bool isTrigger = false;
};
// Has no fields, since tests look just for its presence on a layer.
struct RedTiles : eng::Component {};

struct Settings : eng::Asset {
  int lives = 0;
  std::vector<float> speeds;
  std::string title;
  int doubled = 0;  // derived after load
};

// Each SetUp calls this, but the registry outlives the tests, so the flag lets the names be
// entered a single time.
inline void RegisterOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& reg = eng::TypeRegistry::Get();
  // Files use these strings as "type" and as field keys. Renaming a C++ member leaves the files
  // valid; changing a string here does not.
  reg.Component<Mover>("Mover")
      .Field("speed", &Mover::speed)
      .Field("target", &Mover::target)
      .Field("buddy", &Mover::buddy)
      .Field("config", &Mover::config)
      .Field("spawn", &Mover::spawn)
      .Field("steps", &Mover::steps);
  reg.Component<Marker>("Marker")
      .Field("label", &Marker::label)
      .Field("count", &Marker::count)
      .Field("weight", &Marker::weight)
      .Field("flag", &Marker::flag)
      .Field("tint", &Marker::tint)
      .Field("other", &Marker::other)
      .Field("size", &Marker::size);
  reg.Component<TileLayer>("TileLayer")
      .Field("width", &TileLayer::width)
      .Field("height", &TileLayer::height)
      .Field("tiles", &TileLayer::tiles)
      .Field("cellSize", &TileLayer::cellSize)
      .Field("sortingOrder", &TileLayer::sortingOrder)
      .Field("tilesets", &TileLayer::tilesets);
  reg.Component<TilemapCollider2D>("TilemapCollider2D").Field("isTrigger", &TilemapCollider2D::isTrigger);
  reg.Component<RedTiles>("RedTiles");
  // "doubled" is left out of the fields, so a file can't set it; the hook derives it once the
  // others are filled.
  reg.DataAsset<Settings>("Settings")
      .Field("lives", &Settings::lives)
      .Field("speeds", &Settings::speeds)
      .Field("title", &Settings::title)
      .AfterLoad([](Settings& s) { s.doubled = s.lives * 2; });
  eng::assets::RegisterTypes(reg);
}

// A fresh runtime with the catalogue; content files go to its temporary data folder.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterOnce();
    rt = std::make_unique<eng::Runtime>(eng::RuntimeOptions{});
    rt->log().SetQuiet(true);
    // Install has to come before the Get below, which fetches the catalogue from the runtime.
    eng::assets::Install(*rt);
    catalogue = rt->Get<eng::AssetCatalogue>();
    Mover::awakes = 0;
  }
  // Ends the runtime within the test's own lifetime; the raw catalogue pointer must not be used
  // after this.
  void TearDown() override { rt.reset(); }

  // Creates missing folders, so names such as "scenes/L_1.scene" work. Returns the full path, with
  // which the loaders begin their messages. It returns a value, so it can't use ASSERT and reports
  // a failed write with EXPECT.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = eng::files::Join(rt->dataDir(), name);
    eng::files::MakeDirs(eng::files::DirName(path));
    EXPECT_TRUE(eng::files::WriteAtomic(path, text));
    return path;
  }
  // Manifest from (address, file, type, labels) rows; files relative to the data folder.
  void Manifest(const nlohmann::json& assets) {
    std::string err;
    // "catalogue.json" is just a name for messages; the manifest is passed in memory. A failed
    // ASSERT leaves this helper, not the test that called it.
    ASSERT_TRUE(catalogue->SetManifest({{"assets", assets}}, rt->dataDir(), "catalogue.json", &err)) << err;
  }
  bool LogHas(const std::string& fragment) const { return rt->log().Contains(fragment); }
  // Holds the recent entries, one per line, so whatever ClearRecent removed is no longer found
  // here.
  std::string LogText() const {
    std::string all;
    for (auto& e : rt->log().recent()) all += e.text + "\n";
    return all;
  }

  std::unique_ptr<eng::Runtime> rt;
  eng::AssetCatalogue* catalogue = nullptr;
};

}  // namespace test
