// Every story level and the final level is finished end to end on the stored solutions,
// for seeds across the generator's range and at the top and the lowest speed; seeds change
// the order of a story level's modules; the endless mode runs ten minutes of game time
// without a death.
#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "engine/core/object_template.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/text.hpp"
#include "game/collect/collect_manager.hpp"
#include "game/collect/collection_config.hpp"
#include "game/maps/creat_endless_map.hpp"
#include "game/maps/map_generator.hpp"
#include "tests/content/autoplay/autoplay_fixture.hpp"

namespace dichroma::test {
namespace {

int OwnCubes(const eng::ObjectTemplate& o) {
  int n = 0;
  for (const auto& c : o.components) n += c.type && c.type->name == "CollCube";
  for (const auto& ch : o.children) n += OwnCubes(ch);
  return n;
}

class LevelRuns : public AutoplayContent, public ::testing::WithParamInterface<std::string> {};

// Finished for seeds across the generator's range at the top and the lowest speed; a story
// level and the final one take 60 to 150 s of laid map at the top speed.
TEST_P(LevelRuns, FinishedForSeedsAcrossTheRangeAtTheTopAndLowestSpeed) {
  const std::string level = GetParam();
  const int lowest = SpeedCount() - 1;
  for (int seed : {0, 999, 137, 500, 862})
    for (int speed : {0, lowest}) {
      SCOPED_TRACE(level + " seed " + std::to_string(seed) + " speed entry " + std::to_string(speed));
      StartLevel(level, seed, speed);
      Run r = Play(400);
      EXPECT_TRUE(r.completed) << (r.dead ? "died" : "did not finish") << " at x " << r.x << " (" << r.where
                               << ") after " << r.seconds << " s";
      // the layout spans three modules and three link rooms
      EXPECT_GT(r.x, 200.f);
      if (speed == 0) {
        EXPECT_GE(r.mapSeconds, 60.0);
        EXPECT_LE(r.mapSeconds, 150.0);
      }
      if (speed == 0 && level.rfind("L_", 0) == 0) {
        // The completion panel counts the run's cubes of those laid: the level's spawned
        // count and the ones its modules place (one after each opening mechanic, one
        // before each mid-air jump).
        std::string err;
        auto config = g.catalogue().LoadNow<CollectionConfig>("CollectionConfig", err);
        ASSERT_NE(config, nullptr) << err;
        int laid = config->Find(level).CollectionCount;
        for (const std::string& m : Labelled(level))
          if (auto p = g.catalogue().LoadNow<eng::Prefab>(m, err)) laid += OwnCubes(p->root);
        eng::Object* cubes = rt.Find("UIManager/LevelComplete/Cubes");
        ASSERT_NE(cubes, nullptr);
        const int got = CollectManager::Instance()->CurCount();
        EXPECT_GT(got, 0);
        EXPECT_EQ(cubes->GetComponent<eng::Text>()->text(),
                  "方块 " + std::to_string(got) + " / " + std::to_string(laid));
      }
      if (seed == 0) std::printf("%s at speed entry %d: %.1f s of laid map\n", level.c_str(), speed, r.mapSeconds);
    }
}

INSTANTIATE_TEST_SUITE_P(Content, LevelRuns, ::testing::ValuesIn(BuildStoryLevels()),
                         [](const auto& info) { return info.param; });

TEST_F(AutoplayContent, SeedsChangeTheModuleOrderButNeverMoveTheLastModule) {
  // The generator applies one seeded permutation ten times and never moves the module the
  // catalogue delivers last; with four modules, seeds of the range give different orders.
  for (const std::string& level : BuildStoryLevels()) {
    if (level.rfind("L_", 0) != 0) continue;
    SCOPED_TRACE(level);
    const std::vector<std::string> modules = Labelled(level);
    ASSERT_GE(modules.size(), 4u);
    const std::string last = modules.back().substr(modules.back().find('/') + 1);  // "Maps/L_1_c" -> "L_1_c"
    std::set<std::vector<std::string>> orders;
    for (int seed : {0, 137, 500, 862, 999}) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      StartLevel(level, seed, 0);
      for (int i = 0; i < 600 && !GameManager::Instance()->mapReady; ++i) rt.Frame(1.0 / 60);
      ASSERT_TRUE(GameManager::Instance()->mapReady);
      std::vector<std::pair<float, std::string>> laid;
      for (auto* m : rt.FindObjectsOfType<MapModuel>())
        laid.emplace_back(m->transform().position().x, m->object().name());
      std::sort(laid.begin(), laid.end());
      std::vector<std::string> order;
      for (const auto& [x, name] : laid) order.push_back(name);
      ASSERT_EQ(order.size(), modules.size());
      EXPECT_EQ(order.back(), last);
      orders.insert(order);
    }
    EXPECT_GE(orders.size(), 2u) << "every seed lays the same order";
  }
}

TEST_F(AutoplayContent, TutorialsAreFinishedByDoingWhatTheirHintsSay) {
  const std::pair<std::string, int> tutorials[] = {
      {"Tutorial_1", 3}, {"Tutorial_2", 3}, {"Tutorial_3", 3}, {"Tutorial_4", 4}};
  for (const auto& [level, hints] : tutorials) {
    SCOPED_TRACE(level);
    StartLevel(level, 0, 0);
    const int before = autoplayer->counts().hints;
    Run r = Play();
    EXPECT_TRUE(r.completed) << (r.dead ? "died" : "did not finish") << " at x " << r.x << " after " << r.seconds
                             << " s";
    EXPECT_EQ(autoplayer->counts().hints - before, hints) << "each hint stops the character once and is done";
  }
}

// Ten minutes, with the world moved back to the origin every 1,000 units (a day's run
// moves it every 4,096): no move is felt, the character keeps running and never dies.
TEST_F(AutoplayContent, EndlessModeRunsTenMinutesWithoutDyingAsTheWorldRecentres) {
  ASSERT_TRUE(rt.scenes().LoadSceneNow("endless1"));
  auto* endless = rt.FindObjectOfType<CreatEndlessMap>();
  ASSERT_NE(endless, nullptr);
  endless->recentreAt = 1000;
  Run r = Play(600);
  EXPECT_FALSE(r.dead) << "died at x " << r.x << " after " << r.seconds << " s";
  EXPECT_GE(r.seconds, 599.9);
  EXPECT_GT(endless->score, 3000);  // 5.21 m per second of running
  EXPECT_EQ(endless->score, static_cast<int>(static_cast<double>(endless->steps) * rt.time().fixedDeltaTime() * 5.21))
      << "whole steps, no float drift";
  EXPECT_LE(endless->shifted, -3 * 240.0) << "the world moved back several times";
  EXPECT_LE(r.x, 1000.f + 240.f) << "the character stays near the origin";
  EXPECT_GT(r.x - endless->shifted, 4000.0) << "the run's true distance";
  // the camera came along: the character is on screen
  eng::Camera* cam = eng::Camera::main(rt);
  ASSERT_NE(cam, nullptr);
  EXPECT_NEAR(cam->transform().position().x, r.x, 20.f);
}

}  // namespace
}  // namespace dichroma::test
