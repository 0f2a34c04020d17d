// Tiled JSON maps: layers, objects, properties and coordinates, pure and through the
// catalogue.
#include <map>

#include "engine/assets/tiled_importer.hpp"
#include "test_support.hpp"

namespace {

using nlohmann::json;

// Builds one Tiled custom property. Nothing checks that the value fits the type, which lets the
// tests for bad maps build wrong pairs.
json Prop(const std::string& name, const std::string& type, json value) {
  return {{"name", name}, {"type", type}, {"value", value}};
}

// The size is fixed at 3 x 2, so "data" needs six ids to be valid.
json TileLayerJson(const std::string& name, json data, json props = json::array()) {
  return {{"type", "tilelayer"}, {"name", name},        {"width", 3},      {"height", 2}, {"x", 0}, {"y", 0},
          {"data", data},        {"properties", props}, {"visible", true}, {"opacity", 1}};
}

// A finite 3 x 2 map of 16 px tiles with one external tileset.
json FiniteMap() {
  // Four objects for four cases: a rectangle with its kind in "type", a point with its kind in
  // "class", a kind that is no registered component ("Coin"), and an object with no kind. Object 1
  // refers to object 2, which comes after it.
  json objects = json::array({
      {{"id", 1},
       {"name", ""},
       {"type", "Marker"},
       {"x", 32},
       {"y", 0},
       {"width", 16},
       {"height", 16},
       {"rotation", 0},
       {"properties",
        json::array({Prop("label", "string", "old"), Prop("count", "int", 7), Prop("weight", "float", 1.5),
                     Prop("flag", "bool", true), Prop("tint", "color", "#80ff0000"), Prop("other", "object", 2)})}},
      {{"id", 2},
       {"name", "Spot"},
       {"class", "Marker"},
       {"point", true},
       {"x", 8},
       {"y", 16},
       {"width", 0},
       {"height", 0}},
      {{"id", 3},
       {"name", ""},
       {"type", "Coin"},
       {"x", 16},
       {"y", 32},
       {"properties", json::array({Prop("label", "string", "c")})}},
      {{"id", 4}, {"name", "zero"}, {"type", ""}, {"x", 0}, {"y", 32}},
  });
  // The top four bits of a tile word are flags and the lower 28 hold the id. For example, H | 2 is
  // 0x80000002 and reads as tile 2 once the flags are cleared.
  const uint32_t H = 0x80000000u, V = 0x40000000u, D = 0x20000000u, X = 0x10000000u;
  // The tileset's source is relative to the map, so for maps/level.tmj it is looked up as
  // maps/tiles.tsj. The Red layer has properties of four kinds: a colour, a field of the tile
  // layer itself, a field of another component written as "Component.field", and one that fits
  // nothing.
  return {{"tiledversion", "1.10.2"},
          {"orientation", "orthogonal"},
          {"infinite", false},
          {"width", 3},
          {"height", 2},
          {"tilewidth", 16},
          {"tileheight", 16},
          {"tilesets", json::array({{{"firstgid", 1}, {"source", "tiles.tsj"}}})},
          {"layers", json::array({
                         TileLayerJson("Red", json::array({1, 0, H | 2, X | 3, V | D | 1, 0}),
                                       json::array({Prop("color", "string", "red"), Prop("sortingOrder", "int", 5),
                                                    Prop("TilemapCollider2D.isTrigger", "bool", true),
                                                    Prop("mystery", "string", "?")})),
                         [] {
                           // Built in a lambda because TileLayerJson has no parameter for an
                           // offset.
                           json l = TileLayerJson(
                               "Back", json::array({0, 1, 0, 0, 0, 0}),
                               json::array({Prop("collider", "bool", false), Prop("color", "string", "none")}));
                           l["offsetx"] = 16;
                           return l;
                         }(),
                         {{"type", "objectgroup"}, {"name", "Things"}, {"objects", objects}},
                     })}};
}

// The "address" property links a tileset to the catalogue: the importer writes this address into
// the layer's "tilesets" field.
const char* kTileset = R"({"name": "tiles", "tilewidth": 16, "tileheight": 16, "tilecount": 4,
  "properties": [{"name": "address", "type": "string", "value": "tiles-a"}]})";

// Supplies files from memory, so the importer runs without a disk. Tests pass their own map to
// replace or remove the tileset.
eng::TiledImportOptions Options(std::map<std::string, std::string> files = {{"maps/tiles.tsj", kTileset}}) {
  eng::TiledImportOptions o;
  o.colorComponents = {{"red", {"RedTiles"}}};
  // Captures the map by value, because the callback lives on in the returned options after the
  // parameter is gone. A path that isn't in the map gives nullopt, which the importer reports as
  // an unreadable file.
  o.readFile = [files](const std::string& p) -> std::optional<std::string> {
    auto it = files.find(p);
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
  return o;
}

// Returns the first component of the given type, or null if there is none. The pointer leads into
// the template, so it doesn't outlast the next import into the same result.
const eng::ComponentTemplate* Comp(const eng::ObjectTemplate& o, const std::string& type) {
  for (auto& c : o.components)
    if (c.type && c.type->name == type) return &c;
  return nullptr;
}

class TiledImport : public ::testing::Test {
 protected:
  // The importer looks component classes up by name, so they must be registered even though these
  // tests make no runtime.
  void SetUp() override { test::RegisterOnce(); }
  bool Import(const json& map, eng::TiledImportOptions opts = Options()) {
    // The map goes through text, as a file would. The path isn't opened; it gives the root its
    // name, is the base for tileset paths and starts each error message.
    return eng::TiledImporter::Import(map.dump(), "maps/level.tmj", opts, out, err);
  }
  eng::TiledMap out;
  std::string err;
};

TEST_F(TiledImport, TileLayersGetTilesColourComponentsAndProperties) {
  ASSERT_TRUE(Import(FiniteMap())) << err;
  EXPECT_EQ(out.root.name, "level");
  // Two tile layers and four objects. The object group adds no level of its own: its objects
  // become children of the root, after the layers.
  ASSERT_EQ(out.root.children.size(), 6u);

  const auto& red = out.root.children[0];
  EXPECT_EQ(red.name, "Red");
  EXPECT_EQ(red.position, eng::Vec3(0, 0, 0)) << "bottom-left corner of the layer";
  const auto* layer = Comp(red, "TileLayer");
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->fields["width"], 3);
  EXPECT_EQ(layer->fields["height"], 2);
  EXPECT_EQ(layer->fields["tiles"], json::array({1, 0, 2, 3, 1, 0})) << "flip flags cleared, top row first";
  // A tile of 16 px at the default 16 px per unit is 1 unit wide.
  EXPECT_EQ(layer->fields["cellSize"], json::array({1.0f, 1.0f}));
  EXPECT_EQ(layer->fields["sortingOrder"], 5);
  EXPECT_EQ(layer->fields["tilesets"], json::array({"tiles-a"})) << "external tileset's address";
  const auto* coll = Comp(red, "TilemapCollider2D");
  // The collider comes without any request in the map; the property with the component's name in
  // front then sets its field.
  ASSERT_TRUE(coll);
  EXPECT_EQ(coll->fields["isTrigger"], true);
  EXPECT_TRUE(Comp(red, "RedTiles")) << "colour \"red\" adds its components";
  // The other three properties find a use, so a second warning would mean that one of them was not
  // recognised.
  ASSERT_EQ(out.warnings.size(), 1u);
  EXPECT_NE(out.warnings[0].find("maps/level.tmj: /layers/0/properties/3: property \"mystery\""), std::string::npos)
      << out.warnings[0];

  const auto& back = out.root.children[1];
  // The offset of 16 px is 1 unit at 16 px per unit.
  EXPECT_EQ(back.position, eng::Vec3(1, 0, 0)) << "layer offset in units";
  EXPECT_FALSE(Comp(back, "TilemapCollider2D")) << "collider: false";
  EXPECT_FALSE(Comp(back, "RedTiles"));

  // The second import writes to the same "out", so the references taken above must not be used
  // after it.
  eng::TiledImportOptions keep = Options();
  keep.keepFlipFlags = true;
  ASSERT_TRUE(Import(FiniteMap(), keep)) << err;
  // The third cell is H | 2, and here the flag bit stays in the number.
  EXPECT_EQ(Comp(out.root.children[0], "TileLayer")->fields["tiles"][2], 0x80000002u);
}

TEST_F(TiledImport, ObjectsByTypeAndClassWithTypedProperties) {
  ASSERT_TRUE(Import(FiniteMap())) << err;
  const auto& old = out.root.children[2];
  // The object has no name in the map, so it takes its kind as its name.
  EXPECT_EQ(old.name, "Marker");
  EXPECT_EQ(old.id, "tiled:1");
  // The centre is at pixel (32 + 8, 0 + 8) = (40, 8) from the top left. The map is 2 * 16 = 32 px
  // high, so y becomes 32 - 8 = 24, and dividing by 16 gives (2.5, 1.5).
  EXPECT_EQ(old.position, eng::Vec3(2.5f, 1.5f, 0)) << "rectangle centre, y up from the map's bottom";
  const auto* m = Comp(old, "Marker");
  ASSERT_TRUE(m) << "kind from \"type\" (Tiled before 1.9)";
  EXPECT_EQ(m->fields["label"], "old");
  EXPECT_EQ(m->fields["count"], 7);
  EXPECT_EQ(m->fields["weight"], 1.5);
  EXPECT_EQ(m->fields["flag"], true);
  ASSERT_EQ(m->fields["tint"].size(), 4u);
  EXPECT_FLOAT_EQ(m->fields["tint"][0].get<float>(), 1.0f);
  EXPECT_FLOAT_EQ(m->fields["tint"][1].get<float>(), 0.0f);
  // Tiled puts alpha first, so 80 is the alpha (128 / 255) and ff is red, while the field stores
  // red, green, blue, alpha.
  EXPECT_NEAR(m->fields["tint"][3].get<float>(), 128 / 255.0f, 1e-6) << "#AARRGGBB";
  // Written as a ref in the same "tiled:<id>" form the objects get as their ids, so it resolves
  // like a ref in any other template.
  EXPECT_EQ(m->fields["other"], (json{{"ref", "tiled:2"}}));
  EXPECT_EQ(m->fields["size"], json::array({1.0f, 1.0f}));

  const auto& spot = out.root.children[3];
  EXPECT_EQ(spot.name, "Spot");
  EXPECT_TRUE(Comp(spot, "Marker")) << "kind from \"class\" (Tiled 1.9 on)";
  // A point has no size to centre on: x is 8 / 16 = 0.5 and y is (32 - 16) / 16 = 1.
  EXPECT_EQ(spot.position, eng::Vec3(0.5f, 1, 0)) << "a point stays where it is";

  // "Coin" is no registered component, so the importer doesn't fail but notes the kind and the
  // index of the child it belongs to. The catalogue can then put the template with that address in
  // its place.
  ASSERT_EQ(out.templates.size(), 1u);
  EXPECT_EQ(out.templates[0].kind, "Coin");
  EXPECT_EQ(out.templates[0].child, 4u);
  EXPECT_EQ(out.root.children[4].position, eng::Vec3(1, 0, 0));

  EXPECT_EQ(out.root.children[5].name, "zero");
  // An empty kind adds no component, and it isn't noted as a template either, since the list above
  // has a single entry.
  EXPECT_TRUE(out.root.children[5].components.empty());
}

// The chunks cover columns -2 to 1 and rows 0 to 3, so they are merged into one grid of 4 x 4
// whose cells without a chunk are 0. The map's own pixelsPerUnit property replaces the default of
// 16.
TEST_F(TiledImport, InfiniteChunksBecomeOneGridAndPixelsPerUnitScales) {
  json map = {
      {"orientation", "orthogonal"},
      {"infinite", true},
      {"width", 4},
      {"height", 4},
      {"tilewidth", 16},
      {"tileheight", 16},
      {"properties", json::array({Prop("pixelsPerUnit", "float", 32)})},
      {"tilesets",
       json::array({{{"firstgid", 1}, {"name", "a"}, {"properties", json::array({Prop("address", "string", "ts-a")})}},
                    {{"firstgid", 5}, {"name", "b"}}})},
      {"layers",
       json::array(
           {{{"type", "tilelayer"},
             {"name", "Ground"},
             {"chunks", json::array({{{"x", -2}, {"y", 0}, {"width", 2}, {"height", 2}, {"data", {1, 2, 3, 4}}},
                                     {{"x", 0}, {"y", 2}, {"width", 2}, {"height", 2}, {"data", {5, 0, 0, 6}}}})}}})}};
  ASSERT_TRUE(Import(map)) << err;
  const auto& g = out.root.children.at(0);
  const auto* layer = Comp(g, "TileLayer");
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->fields["width"], 4);
  EXPECT_EQ(layer->fields["height"], 4);
  // Column -2 becomes index 0. The first chunk fills the top left with 1, 2 and 3, 4; the second
  // starts at column 2, row 2, and puts 5 there and 6 at column 3, row 3.
  EXPECT_EQ(layer->fields["tiles"], json::array({1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 5, 0, 0, 0, 0, 6}));
  // The left edge is at -2 * 16 = -32 px, and 32 px per unit makes that -1. The grid ends at the
  // map's bottom edge, so y is 0.
  EXPECT_EQ(g.position, eng::Vec3(-1, 0, 0));
  EXPECT_EQ(layer->fields["cellSize"], json::array({0.5f, 0.5f}));
  // Tile ids 5 and 6 belong to tileset b, which has no address. It is left out of the list with a
  // warning, and the import still succeeds.
  EXPECT_EQ(layer->fields["tilesets"], json::array({"ts-a"}));
  ASSERT_EQ(out.warnings.size(), 1u) << "tileset b has no address";
  EXPECT_NE(out.warnings[0].find("/tilesets/1"), std::string::npos);
}

// Two separate rules in one import: the encoded form gives the same six ids as the plain array,
// and a collider class that isn't registered is skipped with a warning.
TEST_F(TiledImport, Base64DataReadsLikeCsvAndMissingClassesOnlyWarn) {
  json map = FiniteMap();
  // 1, 0, 2|H, 3|X, 1|V|D, 0 as little-endian 32-bit words
  map["layers"][0]["data"] = "AQAAAAAAAAACAACAAwAAEAEAAGAAAAAA";
  map["layers"][0]["encoding"] = "base64";
  eng::TiledImportOptions opts = Options();
  // Replaces the default collider class, so the layer must end up without TilemapCollider2D as
  // well.
  opts.tileColliderTypes = {"NoSuchCollider"};
  ASSERT_TRUE(Import(map, opts)) << err;
  EXPECT_EQ(Comp(out.root.children[0], "TileLayer")->fields["tiles"], json::array({1, 0, 2, 3, 1, 0}));
  EXPECT_FALSE(Comp(out.root.children[0], "TilemapCollider2D"));
  // The map gives other warnings too, such as the one for "mystery", so the list is searched
  // instead of counted.
  bool warned = false;
  for (auto& w : out.warnings)
    warned = warned || w.find("/layers/0: no tile collider component class") != std::string::npos;
  EXPECT_TRUE(warned);
}

// "mutate" puts one fault into a map that is otherwise valid, so the error can be traced to it.
// "expected" is what follows the map's path in the message.
struct BadMap {
  const char* what;
  std::function<void(json&)> mutate;
  const char* expected;
};

class BadMaps : public TiledImport, public ::testing::WithParamInterface<BadMap> {};

TEST_P(BadMaps, NameFileAndPointer) {
  json map = FiniteMap();
  GetParam().mutate(map);
  EXPECT_FALSE(Import(map)) << GetParam().what;
  EXPECT_NE(err.find(std::string("maps/level.tmj: ") + GetParam().expected), std::string::npos) << err;
}

// The faults range from the map's own members to layers, tilesets, objects and properties. Two
// rows concern float limits: 1e39 is above the largest float, about 3.4e38, and with 1e-40 pixels
// per unit, 16 px would come to 1.6e41 units.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadMaps,
    ::testing::Values(
        BadMap{"isometric", [](json& m) { m["orientation"] = "isometric"; }, "/orientation: only orthogonal"},
        BadMap{"compressed",
               [](json& m) {
                 // The error must name the compression, not the data that can't be read because of
                 // it.
                 m["layers"][0]["data"] = "eJw=";
                 m["layers"][0]["encoding"] = "base64";
                 m["layers"][0]["compression"] = "zlib";
               },
               "/layers/0/compression: compressed tile data"},
        BadMap{"short data",
               [](json& m) {
                 // The layer is 3 x 2 and needs six ids; one is missing.
                 m["layers"][0]["data"] = {1, 0, 0, 0, 0};
               },
               "/layers/0/data: expected 6 tile ids, got 5"},
        BadMap{"bad int property", [](json& m) { m["layers"][0]["properties"][1]["value"] = "five"; },
               "/layers/0/properties/1/value: expected an integer"},
        BadMap{"tile without tileset", [](json& m) { m["tilesets"] = json::array(); },
               "/layers/0: tile id 1 belongs to no tileset"},
        BadMap{"missing external tileset", [](json& m) { m["tilesets"][0]["source"] = "nope.tsj"; },
               "/tilesets/0/source: cannot read tileset \"maps/nope.tsj\""},
        BadMap{"member of the wrong type", [](json& m) { m["layers"][0]["name"] = 5; },
               "/layers/0/name: expected a string, got number"},
        BadMap{"object flag of the wrong type", [](json& m) { m["layers"][2]["objects"][0]["visible"] = "no"; },
               "/layers/2/objects/0/visible: expected true or false"},
        BadMap{"embedded tileset address of the wrong type",
               [](json& m) {
                 // An embedded tileset has no "source", so the pointer stays within the map. The
                 // value 3 suits the type "int" but can't be an address, which has to be a string.
                 m["tilesets"][0] = {
                     {"firstgid", 1}, {"name", "a"}, {"properties", json::array({Prop("address", "int", 3)})}};
               },
               "/tilesets/0/properties/0/value: expected the tileset's catalogue address"},
        BadMap{"infinite object position", [](json& m) { m["layers"][2]["objects"][0]["x"] = 1e39; },
               "/layers/2/objects/0: expected numbers within"},
        BadMap{"pixels per unit of a denormal",
               [](json& m) { m["properties"] = json::array({Prop("pixelsPerUnit", "float", 1e-40)}); },
               "/properties/0: expected a number of pixels per unit"},
        BadMap{"infinite float property",
               [](json& m) { m["layers"][0]["properties"][0] = Prop("roomLength", "float", 1e39); },
               "/layers/0/properties/0/value: 1e+39 is outside"},
        BadMap{"object template file", [](json& m) { m["layers"][2]["objects"][0]["template"] = "coin.tx"; },
               "/layers/2/objects/0/template"}));

// A fault inside an external tileset names the map, where it is used, and the tileset
// file with the pointer inside it; members neither Tiled nor the importer know are warned of.
TEST_F(TiledImport, ExternalTilesetFaultsNameThatFileAndUnknownMembersWarn) {
  struct Case {
    const char* tileset;
    const char* expected;
  };
  // The first two rows require the whole chain: the map, the place where it names the tileset, the
  // tileset file and the pointer in it. The third checks just the part from the tileset file on.
  for (const Case& c :
       {Case{R"({"name": 5})", "maps/level.tmj: /tilesets/0/source: maps/tiles.tsj: /name: expected a string"},
        Case{R"({"properties": {"address": "a"}})",
             "maps/level.tmj: /tilesets/0/source: maps/tiles.tsj: /properties: expected an array"},
        Case{R"({"properties": [{"name": "address", "type": "int", "value": 3}]})",
             "maps/tiles.tsj: /properties/0/value: expected the tileset's catalogue address"}}) {
    EXPECT_FALSE(Import(FiniteMap(), Options({{"maps/tiles.tsj", c.tileset}}))) << c.tileset;
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
  }
  json map = FiniteMap();
  // Both misspelled members, this one in the map and "tilecnt" in the tileset, must leave the
  // import successful.
  map["renderordr"] = "right-down";
  json tileset = json::parse(kTileset);
  tileset["tilecnt"] = 4;
  ASSERT_TRUE(Import(map, Options({{"maps/tiles.tsj", tileset.dump()}}))) << err;
  int named = 0;
  for (auto& w : out.warnings) {
    // A match adds 1 and a miss adds 0, so one warning for each member gives the 2 expected below.
    named += w.find("maps/level.tmj: /renderordr: unknown member of a Tiled map") != std::string::npos;
    named += w.find("maps/tiles.tsj: /tilecnt: unknown member of a Tiled tileset") != std::string::npos;
  }
  EXPECT_EQ(named, 2);
}

// Every leaf of a valid map swapped for a value of another type, and every truncation:
// the importer answers with a result or an error, never an exception.
TEST_F(TiledImport, DamagedMapsNeverThrow) {
  const json good = FiniteMap();
  // Flattening turns the map into a list of pointers and leaf values, so one leaf can be replaced
  // and the map rebuilt with its other values unchanged.
  const json flat = good.flatten();
  for (auto it = flat.begin(); it != flat.end(); ++it) {
    json damaged = flat;
    // A string becomes a number and anything else becomes a string, so the new value always has a
    // different type from the old one.
    damaged[it.key()] = it->is_string() ? json(7) : json("x");
    const json map = damaged.unflatten();
    bool ok = false;
    EXPECT_NO_THROW(ok = Import(map)) << it.key();
    // Some members may hold a wrong type without making the map unusable, so either outcome is
    // accepted, but a failure has to come with a message.
    if (!ok) {
      EXPECT_FALSE(err.empty()) << it.key();
    }
  }
  const std::string text = good.dump();
  // Cuts the text at every fifth length, from empty up to just short of the end. A JSON object
  // that lacks its last brace is incomplete, so each cut has to fail.
  for (size_t n = 0; n < text.size(); n += 5) {
    EXPECT_FALSE(eng::TiledImporter::Import(text.substr(0, n), "maps/level.tmj", Options(), out, err));
    // Searching backwards from position 0 can match at the start alone, so this requires the
    // message to begin with the path.
    EXPECT_EQ(err.rfind("maps/level.tmj: ", 0), 0u) << err;
  }
}

// Through the catalogue: kinds naming templates are copied in, refs stay per copy.
class TiledMapAssets : public test::ContentTest {};

TEST_F(TiledMapAssets, TemplatesAreEmbeddedCheckedAndInstantiated) {
  // The Marker has no fields here, so a label found on a copy must come from the map.
  Write("coin.prefab.json", R"({"name": "Coin",
    "components": [{"type": "Mover", "fields": {"target": {"ref": "Shine"}}}, {"type": "Marker"}],
    "children": [{"name": "Shine"}]})");
  Write("maps/tiles.tsj", kTileset);
  // The tileset's address "tiles-a" ends up in a field that holds JSON assets, so an asset has to
  // exist there or the map can't load.
  Write("tiles-a.json", "{}");
  json map = FiniteMap();
  // Two copies of one template, one unnamed and one named, and a Marker whose object property
  // points to the second copy.
  map["layers"][2]["objects"] = json::array({
      {{"id", 1},
       {"name", ""},
       {"type", "Coin"},
       {"x", 16},
       {"y", 32},
       {"properties", json::array({Prop("label", "string", "first")})}},
      {{"id", 2}, {"name", "Second"}, {"type", "Coin"}, {"x", 48}, {"y", 32}},
      {{"id", 3},
       {"name", ""},
       {"type", "Marker"},
       {"x", 0},
       {"y", 0},
       {"properties", json::array({Prop("other", "object", 2)})}},
  });
  // Leaves the first layer with nothing but its tiles, so its component needs just the grid and
  // the tileset.
  map["layers"][0]["properties"] = json::array();
  Write("maps/level.tmj", map.dump());
  // The map is listed with the type "template", like the coin, so it is instantiated through the
  // same call.
  Manifest({{{"address", "Coin"}, {"file", "coin.prefab.json"}, {"type", "template"}},
            {{"address", "tiles-a"}, {"file", "tiles-a.json"}, {"type", "json"}},
            {{"address", "Level"}, {"file", "maps/level.tmj"}, {"type", "template"}, {"labels", {"Maps"}}}});

  auto h = catalogue->InstantiateAsync("Level");
  h.WaitForCompletion();
  ASSERT_EQ(h.Status(), eng::AsyncStatus::Succeeded) << h.Error();
  eng::Object* root = h.Result().Get();
  // Two tile layers come first, then three objects, so the objects start at index 2.
  ASSERT_EQ(root->childCount(), 5u);
  eng::Object* first = root->GetChild(2);
  eng::Object* second = root->GetChild(3);
  EXPECT_EQ(first->name(), "Coin");
  EXPECT_EQ(second->name(), "Second");
  EXPECT_EQ(first->transform().localPosition(), eng::Vec3(1, 0, 0));
  // x is 48 / 16 = 3; y 32 is the bottom of the map and becomes 0.
  EXPECT_EQ(second->transform().localPosition(), eng::Vec3(3, 0, 0));
  EXPECT_EQ(first->GetComponent<test::Mover>()->target.Get(), first->FindChild("Shine"));
  EXPECT_EQ(second->GetComponent<test::Mover>()->target.Get(), second->FindChild("Shine"));
  EXPECT_EQ(first->GetComponent<test::Marker>()->label, "first") << "properties reach the template's components";
  // The ref "tiled:2" still leads to the second object after a template has been copied into it,
  // so the map's id stays on the copy's root.
  EXPECT_EQ(root->GetChild(4)->GetComponent<test::Marker>()->other.Get(), second);
  ASSERT_TRUE(root->GetChild(0)->GetComponent<test::TileLayer>());
  EXPECT_EQ(root->GetChild(0)->GetComponent<test::TileLayer>()->tilesets.size(), 1u);

  // An unknown kind fails the whole map with its pointer.
  map["layers"][2]["objects"][0]["type"] = "Ghost";
  Write("maps/ghost.tmj", map.dump());
  // "Ghost" here is the address of the map. The kind inside it has the same spelling, but it is
  // neither a component class nor a usable template for that object.
  Manifest({{{"address", "Ghost"}, {"file", "maps/ghost.tmj"}, {"type", "template"}}});
  auto g = catalogue->InstantiateAsync("Ghost");
  g.WaitForCompletion();
  EXPECT_EQ(g.Status(), eng::AsyncStatus::Failed);
  EXPECT_NE(g.Error().find("maps/ghost.tmj: /layers/2/objects/0/type: kind \"Ghost\""), std::string::npos) << g.Error();
}

}  // namespace
