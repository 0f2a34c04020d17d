// A number beyond a double ("1e999") is a JSON error reported with the file, not an
// exception out of the scene, template, map or animation readers.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/json_reader.hpp"
#include "engine/assets/template_reader.hpp"
#include "engine/assets/tiled_importer.hpp"
#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"

namespace {

// As the fuzzer found it, and written plainly inside a scene.
const char* kTexts[] = {
    "66666666666666e666l'6:,1,[32,]}}",
    R"({"objects":[{"name":"A","transform":{"position":[1e999,0]}}]})",
};

TEST(JsonNumberOverflow, SceneAndTemplateTextIsRejectedWithTheFile) {
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    nlohmann::json j;
    std::string err;
    EXPECT_FALSE(eng::TemplateReader::ParseText(text, "scenes/A.scene", j, err));
    EXPECT_EQ(err.rfind("scenes/A.scene: bad JSON: ", 0), 0u) << err;
    EXPECT_NE(err.find("number overflow"), std::string::npos) << err;
  }
}

TEST(JsonNumberOverflow, TiledMapIsRejectedWithTheFile) {
  eng::TiledMap map;
  std::string err;
  EXPECT_FALSE(
      eng::TiledImporter::Import(R"({"orientation":"orthogonal","tilewidth":1e999})", "maps/m.tmj", {}, map, err));
  EXPECT_EQ(err.rfind("maps/m.tmj: ", 0), 0u) << err;
  EXPECT_NE(err.find("number overflow"), std::string::npos) << err;
}

TEST(JsonNumberOverflow, AnimationFileIsRejectedWithItsPath) {
  eng::Runtime rt;
  const std::string path = eng::files::Join(rt.dataDir(), "run.clip.json");
  ASSERT_TRUE(eng::files::WriteAtomic(path, R"({"length": 1e999})"));
  std::string err;
  EXPECT_FALSE(eng::JsonReader::ParseFile(path, err).has_value());
  EXPECT_EQ(err.rfind(path + ": invalid JSON: ", 0), 0u) << err;
}

}  // namespace
