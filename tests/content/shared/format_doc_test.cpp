// The headline example of engine/assets/FORMAT.md, read from the document itself, loads
// as a template with the game's content, its reference inside the template resolved.
#include <filesystem>

#include "engine/core/files.hpp"
#include "engine/core/object_template.hpp"
#include "tests/content/shared/shared_fixture.hpp"

namespace dichroma::test {
namespace {

// The first ```json block of the text.
std::string FirstJsonBlock(const std::string& md) {
  const std::string open = "```json\n";
  const size_t a = md.find(open);
  if (a == std::string::npos) return "";
  const size_t b = md.find("```", a + open.size());
  return b == std::string::npos ? "" : md.substr(a + open.size(), b - a - open.size());
}

TEST_F(SharedContent, TheFormatDocumentsHeadlineExampleLoads) {
  const std::string example =
      FirstJsonBlock(eng::files::Read(DICHROMA_SOURCE_DIR "/engine/assets/FORMAT.md").value_or(""));
  ASSERT_FALSE(example.empty());
  // the game's manifest moved next to the example, its paths made relative to there
  const std::string content = DICHROMA_CONTENT_DIR;
  g.Write("Doc.prefab.json", example);
  nlohmann::json manifest = nlohmann::json::parse(eng::files::Read(content + "/catalogue.json").value_or("null"));
  ASSERT_TRUE(manifest.is_object());
  auto moved = [&](const std::string& rel) {
    return (std::filesystem::path(content) / rel).lexically_relative(g.dir()).string();
  };
  for (auto& inc : manifest["include"]) inc = moved(inc.get<std::string>());
  for (auto& e : manifest["assets"]) e["file"] = moved(e["file"].get<std::string>());
  manifest["assets"].push_back({{"address", "Doc/Player"}, {"file", "Doc.prefab.json"}, {"type", "template"}});
  g.Write("catalogue.json", manifest.dump());
  std::string err;
  ASSERT_TRUE(g.catalogue().LoadManifest(eng::files::Join(g.dir(), "catalogue.json"), &err)) << err;
  auto doc = g.catalogue().LoadNow<eng::Prefab>("Doc/Player", err);
  ASSERT_TRUE(doc) << err;
  EXPECT_EQ(doc->root.name, "Player");
  ASSERT_EQ(doc->root.components.size(), 2u);
  ASSERT_EQ(doc->root.children.size(), 1u);
  EXPECT_EQ(doc->root.children[0].name, "Feet");
  EXPECT_EQ(Faults(), std::vector<std::string>{});
}

}  // namespace
}  // namespace dichroma::test
