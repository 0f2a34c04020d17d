// Tiled maps whose sizes or positions would overflow the importer's arithmetic, or whose
// empty chunks would claim gigabytes, are rejected with the layer's pointer.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/tiled_importer.hpp"

namespace {

std::string Map(const std::string& layers) {
  return R"({"orientation":"orthogonal","height":1,"tilewidth":8,"tileheight":8,"layers":[)" + layers + "]}";
}

// An empty chunk at (x, y): it reads no tiles but stretches the layer's bounds.
std::string Empty(const std::string& x, const std::string& y) {
  return R"({"x":)" + x + R"(,"y":)" + y + R"(,"width":0,"height":0,"data":[]})";
}

std::string Chunks(const std::string& a, const std::string& b) {
  return R"({"type":"tilelayer","chunks":[)" + a + "," + b + "]}";
}

struct Case {
  const char* what;
  std::string text;
  const char* pointer;
  const char* reason;
};

TEST(TiledImportLimits, RejectsSizesAndPositionsThatWouldOverflow) {
  const Case cases[] = {
      {"width times height", Map(R"({"type":"tilelayer","width":4294967296,"height":4294967296,"data":[]})"),
       "/layers/0: ", "at most 16777216 tiles"},
      {"negative size", Map(R"({"type":"tilelayer","width":-4294967296,"height":-4294967296,"data":[]})"),
       "/layers/0: ", "at most 16777216 tiles"},
      {"chunk x plus width",
       Map(R"({"type":"tilelayer","chunks":[{"x":9223372036854775807,"y":0,"width":1,"height":1,"data":[0]}]})"),
       "/layers/0/chunks/0: ", "within +-268435456"},
      {"span between chunks", Map(Chunks(Empty("-9223372036854775807", "0"), Empty("9223372036854775807", "0"))),
       "/layers/0/chunks/0: ", "within +-268435456"},
      {"layer position", Map(R"({"type":"tilelayer","x":9223372036854775807,"width":1,"height":1,"data":[0]})"),
       "/layers/0: ", "within +-268435456"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eng::TiledMap map;
    std::string err;
    EXPECT_FALSE(eng::TiledImporter::Import(c.text, "maps/m.tmj", {}, map, err));
    EXPECT_NE(err.find(std::string("maps/m.tmj: ") + c.pointer), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

TEST(TiledImportLimits, TheWholeMapSharesOneLayersWorthOfCells) {
  // 4096 x 4096 cells: the largest single layer, still accepted on its own.
  const std::string big = Chunks(Empty("0", "0"), Empty("4096", "4096"));
  const std::string one = R"({"type":"tilelayer","width":1,"height":1,"data":[0]})";
  eng::TiledMap map;
  std::string err;
  ASSERT_TRUE(eng::TiledImporter::Import(Map(big), "maps/m.tmj", {}, map, err)) << err;
  // Adding one more cell in another layer goes past the map's budget.
  EXPECT_FALSE(eng::TiledImporter::Import(Map(big + "," + one), "maps/m.tmj", {}, map, err));
  EXPECT_NE(err.find("maps/m.tmj: /layers/1: "), std::string::npos) << err;
  EXPECT_NE(err.find("more than 16777216 cells"), std::string::npos) << err;
}

}  // namespace
