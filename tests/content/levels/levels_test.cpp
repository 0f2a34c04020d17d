// The level content: every level asset loads, each story scene lays out its modules and
// its character survives the opening link room with no input, the tutorials stop the
// character at their hints, and the endless scene keeps laying batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/registry.hpp"
#include "engine/engine.hpp"
#include "engine/ui/text.hpp"
#include "game/collect/collection_config.hpp"
#include "game/flow/game_manager.hpp"
#include "game/maps/map_generator.hpp"
#include "game/player/player_movement.hpp"
#include "tests/content/game_content.hpp"
#include "tests/content/story_levels.hpp"

namespace dichroma::test {
namespace {

class LevelContent : public GameContent<> {
 protected:
  // Warnings and errors of the log; the file log's own start-up lines are not faults.
  std::vector<std::string> Faults() const {
    std::vector<std::string> out;
    for (const auto& e : rt.log().recent())
      if (e.type != eng::LogType::Log && e.text != "MyGameTag: MyGameClass Start." && e.text != "测试错误" &&
          e.text.rfind("Ads:", 0) != 0)
        out.push_back(e.text);
    return out;
  }

  static nlohmann::json LevelEntries() {
    std::ifstream in(DICHROMA_SOURCE_DIR "/content/catalogue/levels.json");
    return nlohmann::json::parse(in)["assets"];
  }

  // Catalogue loads finish on a worker: step frames (the character stays frozen meanwhile)
  // until the generator has laid the map, with a bound.
  bool WaitForMap() {
    for (int i = 0; i < 5000 && !GameManager::Instance()->mapReady; ++i) {
      rt.Frame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return GameManager::Instance()->mapReady;
  }

  PlayerMovement* Player() {
    auto* gm = GameManager::Instance();
    return gm ? gm->Player() : nullptr;
  }
};

TEST_F(LevelContent, EveryLevelAssetLoads) {
  for (const auto& e : LevelEntries()) {
    std::string err;
    EXPECT_NE(g.catalogue().LoadNow(e["address"].get<std::string>(), err), nullptr) << e["address"] << ": " << err;
  }
  EXPECT_TRUE(Faults().empty()) << Faults().front();
}

// Components of a template object by class name, and the collection points in its tree.
bool Has(const eng::ObjectTemplate& o, const std::string& cls) {
  for (const auto& c : o.components)
    if (c.type && c.type->name == cls) return true;
  return false;
}
int CountPoints(const eng::ObjectTemplate& o) {
  int n = (Has(o, "CollectionPoint") && o.active) ? 1 : 0;
  for (const auto& ch : o.children) n += CountPoints(ch);
  return n;
}

TEST_F(LevelContent, StoryModulesFitTheGenerator) {
  // Five modules or more per story level (three for the final level, whose goal stands in
  // its last link room), each 50 units long with a MapModuel at its root and collection
  // points; each level asks for collectables and has points enough for them. The generator
  // never moves the last module and applies its permutation ten times: with three modules
  // that leaves every seed's order the same, with four the seed changes the order.
  std::string err;
  auto config = g.catalogue().LoadNow<CollectionConfig>("CollectionConfig", err);
  ASSERT_NE(config, nullptr) << err;
  for (const std::string& level : BuildStoryLevels()) {
    SCOPED_TRACE(level);
    int modules = 0, points = 0;
    for (const auto& e : LevelEntries()) {
      const auto labels = e.value("labels", nlohmann::json::array());
      if (std::find(labels.begin(), labels.end(), level) == labels.end()) continue;
      const std::string address = e["address"];
      EXPECT_NE(std::find(labels.begin(), labels.end(), "Maps"), labels.end()) << address;
      ++modules;
      auto prefab = g.catalogue().LoadNow<eng::Prefab>(address, err);
      ASSERT_NE(prefab, nullptr) << err;
      EXPECT_TRUE(Has(prefab->root, "MapModuel")) << address;
      EXPECT_EQ(prefab->root.name.find('-'), std::string::npos) << address;
      bool ground = false;
      for (const auto& ch : prefab->root.children)
        for (const auto& c : ch.components)
          if (ch.name == "Ground" && c.type && c.type->name == "Tilemap") {
            ground = true;
            EXPECT_EQ(c.fields.value("width", 0), 50) << address;
          }
      EXPECT_TRUE(ground) << address;
      const int here = CountPoints(prefab->root);
      EXPECT_GE(here, 3) << address;
      points += here;
    }
    EXPECT_GE(modules, level == "F_1" ? 3 : 5);
    EXPECT_GT(config->Find(level).CollectionCount, 0);
    EXPECT_LE(config->Find(level).CollectionCount, points);
  }
}

TEST_F(LevelContent, StoryLevelsLayOutAndSurviveTheOpening) {
  // n modules: link, two modules, link, two modules ... closing link; a stretch starts at
  // each link room but the closing one, every 130 units (30 of link, two modules of 50).
  // The opening link room is 30 units of safe floor: 2.5 s at top speed without any input
  // stays alive on the ground.
  for (const std::string& level : BuildStoryLevels()) {
    SCOPED_TRACE(level);
    int modules = 0;
    for (const auto& e : LevelEntries()) {
      const auto labels = e.value("labels", nlohmann::json::array());
      modules += std::find(labels.begin(), labels.end(), level) != labels.end();
    }
    std::vector<float> stretches;
    for (int k = 0; k < (modules + 1) / 2; ++k) stretches.push_back(130.f * static_cast<float>(k));
    rt.log().ClearRecent();
    ASSERT_TRUE(rt.scenes().LoadSceneNow(level));
    ASSERT_TRUE(WaitForMap());
    rt.RunFrames(150);
    EXPECT_TRUE(Faults().empty()) << Faults().front();
    EXPECT_EQ(MapGenerator::ModulePositions(), stretches);
    PlayerMovement* p = Player();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isDead);
    EXPECT_GT(p->transform().position().x, 20.f);
    EXPECT_NEAR(p->transform().position().y, -0.5f, 0.1f);
    EXPECT_NE(rt.Find("Timeline"), nullptr);
  }
}

TEST_F(LevelContent, TutorialHintStopsTheCharacterAndShowsItsText) {
  for (const std::string level : {"Tutorial_1", "Tutorial_2", "Tutorial_3", "Tutorial_4"}) {
    SCOPED_TRACE(level);
    rt.log().ClearRecent();
    ASSERT_TRUE(rt.scenes().LoadSceneNow(level));
    rt.RunFrames(180);
    EXPECT_TRUE(Faults().empty()) << Faults().front();
    PlayerMovement* p = Player();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isDead);
    EXPECT_EQ(PlayerMovement::stableSpeed, 0.f);
    auto* text = rt.Find("UIManager/TutorialText")->GetComponent<eng::Text>();
    EXPECT_FALSE(text->text().empty());
    EXPECT_FALSE(rt.Find("UIManager/PauseButton")->activeSelf());
  }
}

TEST_F(LevelContent, EndlessSceneRunsAndLaysBatches) {
  ASSERT_TRUE(rt.scenes().LoadSceneNow("endless1"));
  rt.RunFrames(150);
  EXPECT_TRUE(Faults().empty()) << Faults().front();
  PlayerMovement* p = Player();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->isDead);
  EXPECT_GT(p->transform().position().x, 20.f);  // the character was never frozen
}

}  // namespace
}  // namespace dichroma::test
