// A new player's whole run, from the title screen to the endless mode, on a fresh data
// folder: every tutorial and story level and the final level is finished by the
// autoplayer, the panels' buttons are pressed as a player would, and the save file and
// the log file hold what the run did.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "game/diag/logger.hpp"
#include "game/flow/player_data.hpp"
#include "tests/content/autoplay/autoplay_fixture.hpp"

namespace dichroma::test {
namespace {

class WholeRun : public AutoplayContent {
 protected:
  void TapKey() {
    int step = 0;
    rt.onInput = [&step](eng::Runtime& r) {
      if (step == 0) r.input().KeyDown(SDLK_SPACE);
      else if (step == 1) r.input().KeyUp(SDLK_SPACE);
      ++step;
    };
    rt.RunFrames(2);
    rt.onInput = nullptr;
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(WholeRun, TitleToEndlessOnAFreshDataFolder) {
  ASSERT_FALSE(eng::files::Exists(eng::files::Join(rt.dataDir(), PlayerData::kFileName)));
  ASSERT_TRUE(rt.scenes().LoadSceneNow(0));
  rt.RunFrames(3);
  TapKey();
  Press("Menu/MenuPanel/Start");

  int spawned = 0;
  const int sub = rt.log().Subscribe([&spawned](const std::string& text, const std::string&, eng::LogType) {
    if (text == "生成收集品") ++spawned;
  });
  // Every scene of the build between the menu and the endless mode, in build order.
  std::vector<std::string> played;
  const int endless = rt.scenes().sceneCountInBuildSettings() - 1;
  while (rt.scenes().activeScene().buildIndex() != endless) {
    const std::string scene = rt.scenes().activeScene().name();
    ASSERT_LT(played.size(), 30u) << "the run does not reach the endless mode";
    played.push_back(scene);
    spawned = 0;
    Run r = Play(300);
    ASSERT_TRUE(r.completed) << scene << ": " << (r.dead ? "died" : "did not finish") << " at x " << r.x;
    // the collect manager made by the first scene is the configured one: items appear
    if (scene.rfind("L_", 0) == 0) {
      EXPECT_GT(spawned, 0) << scene << " spawned no item";
    }
    if (scene == "F_1") {
      rt.RunFrames(70);  // the ending's buttons follow after a second
      Press("Ending/KeepOn/Endless");
    } else {
      Press("UIManager/LevelComplete/next");
    }
  }
  std::vector<std::string> build = {"Tutorial_1", "Tutorial_2", "Tutorial_3", "Tutorial_4"};
  for (int i = 1; i <= 15; ++i) build.push_back("L_" + std::to_string(i));
  build.push_back("F_1");
  EXPECT_EQ(played, build);
  rt.log().Unsubscribe(sub);
  EXPECT_EQ(rt.scenes().activeScene().name(), "endless1");
  Run e = Play(30);
  EXPECT_FALSE(e.dead);

  // The save file: progress, grades, the endless mode unlocked, what was collected.
  const std::string save = Slurp(eng::files::Join(rt.dataDir(), PlayerData::kFileName));
  auto j = nlohmann::json::parse(save, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << save;
  EXPECT_EQ(j.value("endlessActive", false), true) << save;
  EXPECT_GE(j.value("currentLevel", 0), 19) << save;
  ASSERT_TRUE(j.contains("Evaluation")) << save;
  EXPECT_GE(j["Evaluation"].size(), 17u) << save;
  // Only items beyond a level's configured count are stored: a level spawns that many, and
  // the cube placed in each story module after its new obstacle is one more. Every level
  // has its entry; the story levels' extras add up to the total.
  ASSERT_TRUE(j.contains("CollectionCount")) << save;
  EXPECT_EQ(j["CollectionCount"].size(), 20u) << save;
  int extras = 0, levelsWithExtras = 0;
  for (const auto& [key, v] : j["CollectionCount"].items()) {
    extras += v.get<int>();
    levelsWithExtras += v.get<int>() > 0;
  }
  EXPECT_EQ(j.value("TotalCollections", -1), extras) << save;
  EXPECT_GT(levelsWithExtras, 0) << save;

  // The log file holds the last scene's lines (each scene's logger starts it afresh), once
  // the logger's buffer is written out (as at a focus loss or when it closes).
  auto* logger = rt.FindObjectOfType<Logger>();
  ASSERT_NE(logger, nullptr);
  logger->Flush();
  const std::string log = Slurp(eng::files::Join(rt.dataDir(), Logger::kFileName));
  EXPECT_NE(log.find("MyGameTag: MyGameClass Start."), std::string::npos) << log;
  EXPECT_NE(log.find("测试错误"), std::string::npos) << log;
}

}  // namespace
}  // namespace dichroma::test
