// Scene, template and map text nested deeper than the readers accept is rejected with a
// position before any value is copied (copies recurse per level: 200000 levels of "["
// overflowed the stack).
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/template_reader.hpp"
#include "engine/assets/tiled_importer.hpp"

namespace {

std::string Nested(size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

std::string SceneWithField(const std::string& value) {
  return "{\"objects\":[{\"components\":[{\"type\":\"Camera\",\"fields\":{\"orthographicSize\":" + value + "}}]}]}";
}

TEST(JsonNesting, DeepestAcceptedDepthParsesAndOneMoreIsRejected) {
  nlohmann::json j;
  std::string err;
  // The scene itself takes 6 levels ({ [ { [ { {) around the field's value.
  EXPECT_TRUE(eng::TemplateReader::ParseText(SceneWithField(Nested(250)), "s.scene", j, err)) << err;
  EXPECT_FALSE(eng::TemplateReader::ParseText(SceneWithField(Nested(251)), "s.scene", j, err));
  EXPECT_EQ(err, "s.scene: bad JSON at line 1, column 324: arrays and objects nested deeper than 256 levels");
}

TEST(JsonNesting, BracketsInsideStringsDoNotCount) {
  nlohmann::json j;
  std::string err;
  const std::string text = "{\"name\":\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"}";
  EXPECT_TRUE(eng::TemplateReader::ParseText(text, "t.json", j, err)) << err;
}

TEST(JsonNesting, HugeDepthIsRejectedInScenesAndMaps) {
  const std::string deep = Nested(200000);
  nlohmann::json j;
  std::string err;
  EXPECT_FALSE(eng::TemplateReader::ParseText(SceneWithField(deep), "s.scene", j, err));
  EXPECT_NE(err.find("nested deeper than 256"), std::string::npos) << err;
  eng::TiledMap map;
  EXPECT_FALSE(eng::TiledImporter::Import("{\"orientation\":\"orthogonal\",\"properties\":" + deep + "}", "m.tmj", {},
                                          map, err));
  EXPECT_EQ(err.rfind("m.tmj: bad JSON at line 1, column ", 0), 0u) << err;
}

}  // namespace
