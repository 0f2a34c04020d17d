// The record operations that need a level: collection counts, completion, the settings
// panel brought in line by the first read, and the run summary.
#include <gtest/gtest.h>

#include "engine/core/file_writer.hpp"
#include "engine/platform/state_report.hpp"
#include "engine/ui/toggle.hpp"
#include "game/collect/collect_manager.hpp"
#include "game/flow/flow_types.hpp"
#include "game/flow/player_data.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/ui/setting.hpp"
#include "tests/game/flow/flow_scene.hpp"

namespace {

using dichroma::GameManager;
using dichroma::PlayerData;
using dichroma::test::FlowWorld;

// the file once the writer thread has written every save asked for
std::string SaveFile(FlowWorld& w) {
  // Saves are written on another thread; without the wait the read could find an older file or
  // none. A missing file comes back as an empty string.
  w.g.rt.Get<eng::FileWriter>()->Wait();
  return eng::files::Read(eng::files::Join(w.g.rt.dataDir(), "PlayerData.json")).value_or("");
}

TEST(PlayerRecordInLevel, CollectionCountsAddUpPerBuildIndex) {
  FlowWorld w;
  w.AddLevel("L_1", {.mapReady = true});
  w.AddLevel("L_2", {.mapReady = true});
  w.Load("L_2");
  PlayerData::TempData();
  // L_2 has build index 2, the key its counts are kept under. Each call adds its 5 to what is
  // there: 5 + 5 = 10, for the level and for the total.
  PlayerData::SaveCollectionCounts(5);
  PlayerData::SaveCollectionCounts(5);
  EXPECT_EQ(PlayerData::TempData().CollectionCount.at(2), 10);
  EXPECT_EQ(PlayerData::TempData().TotalCollections, 10);
  // Matches the raw JSON text, so the order of the keys and the lack of spaces matter here.
  EXPECT_NE(SaveFile(w).find("\"CollectionCount\":{\"2\":10},\"TotalCollections\":10"), std::string::npos);
}

TEST(PlayerRecordInLevel, CompletedStoresLevelSpeedGradeCountsAndSeed) {
  FlowWorld w;
  for (const char* n : {"L_1", "L_2", "L_3"}) w.AddLevel(n, {.mapReady = true});
  // Set before the level loads, because the level takes its speed from the record; the 4 is there
  // to show that completion puts currentModuel back to 0.
  PlayerData::TempData().currentSpeed = 8;
  PlayerData::TempData().currentModuel = 4;
  w.Load("L_3");
  GameManager* gm = w.gm();
  ASSERT_FLOAT_EQ(dichroma::SpeedController::Instance()->StableSpeed(), 8);
  auto* collect = dichroma::CollectManager::Instance();
  collect->Settle();
  const int collected = collect->CollectedCount();

  PlayerData::Completed();
  const auto& d = PlayerData::TempData();
  EXPECT_EQ(d.currentLevel, 3);
  EXPECT_EQ(d.currentModuel, 0);
  EXPECT_FLOAT_EQ(d.currentSpeed, 8);
  EXPECT_FLOAT_EQ(d.Evaluation.at(3), 8);
  EXPECT_EQ(d.CollectionCount.at(3), collected);
  EXPECT_EQ(d.currentSeed, gm->CurrentSeed);
  // everything reached the file
  PlayerData::Data back;
  std::string err;
  ASSERT_TRUE(PlayerData::FromJson(SaveFile(w), back, err)) << err;
  EXPECT_EQ(back.currentLevel, 3);
  EXPECT_EQ(back.currentModuel, 0);
  EXPECT_EQ(back.Evaluation, d.Evaluation);
  EXPECT_EQ(back.currentSeed, gm->CurrentSeed);

  // again at 10, then at 6: the grade keeps the best speed; the level never falls
  dichroma::SpeedController::Instance()->SetSpeed(10);
  PlayerData::Completed();
  dichroma::SpeedController::Instance()->SetSpeed(6);
  PlayerData::Completed();
  // Three completions at 8, 10 and 6: the grade keeps the largest, while currentSpeed follows the
  // last.
  EXPECT_FLOAT_EQ(PlayerData::TempData().Evaluation.at(3), 10);
  EXPECT_FLOAT_EQ(PlayerData::TempData().currentSpeed, 6);
}

TEST(PlayerRecordInLevel, EachCompletionStoresOnlyWhatItsLevelAdded) {
  FlowWorld w;
  w.AddLevel("L_1", {.mapReady = true});
  w.AddLevel("L_2", {.mapReady = true});
  w.Load("L_1");
  auto* collect = dichroma::CollectManager::Instance();
  auto config = std::make_shared<dichroma::CollectionConfig>();
  config->config = {{"L_1", 3}, {"L_2", 3}};
  collect->collectionConfig = config;
  collect->curCount = 4;  // one above the level's count
  PlayerData::Completed();
  EXPECT_EQ(PlayerData::TempData().TotalCollections, 1);
  EXPECT_EQ(PlayerData::TempData().CollectionCount.at(1), 1);
  w.Load("L_2");
  // collect is the same pointer as before the load, so the manager and its config have to outlive
  // the scene change. L_2 adds 5 - 3 = 2 and the total becomes 1 + 2 = 3; adding the running total
  // again would give 1 + 3 = 4.
  collect->curCount = 5;  // two above
  PlayerData::Completed();
  // the saved total is the sum of what each level added, not a running sum of sums
  EXPECT_EQ(PlayerData::TempData().TotalCollections, 3);
  EXPECT_EQ(PlayerData::TempData().CollectionCount.at(2), 2);
  EXPECT_EQ(collect->CollectedCount(), PlayerData::TempData().TotalCollections);
}

TEST(PlayerRecordInLevel, FirstReadBringsAnInactiveSettingsPanelInLine) {
  FlowWorld w;
  // Written before the first read, with both values opposite to the toggles set below, so each
  // toggle has to change for the test to pass.
  eng::files::WriteAtomic(eng::files::Join(w.g.rt.dataDir(), "PlayerData.json"), "{\"SFX\":false,\"BGM\":true}");
  w.g.AddScene("Menu", [](eng::Runtime& rt, eng::Scene&) {
    eng::Object* panel = rt.CreateObject("Setting");
    eng::Object* audio = rt.CreateObject("Audio", panel);
    rt.CreateObject("SFX", audio)->AddComponent<eng::Toggle>()->SetIsOnWithoutNotify(true);
    rt.CreateObject("BGM", audio)->AddComponent<eng::Toggle>()->SetIsOnWithoutNotify(false);
    panel->AddComponent<dichroma::Setting>();
    panel->SetActive(false);
  });
  w.Load("Menu");
  // Called for its side effect: this first read loads the file and sets the toggles, though the
  // panel is inactive.
  PlayerData::TempData();
  EXPECT_FALSE(w.g.rt.Find("Setting/Audio/SFX")->GetComponent<eng::Toggle>()->isOn());
  EXPECT_TRUE(w.g.rt.Find("Setting/Audio/BGM")->GetComponent<eng::Toggle>()->isOn());
}

TEST(RunSummary, GameEntriesDescribeTheRun) {
  FlowWorld w;
  // Registers what fills the report's "game" entry, so it has to come before the first Build.
  dichroma::RegisterFlowState();
  w.AddLevel("L_1");
  {
    // a menu without a character or manager: only what exists is written
    w.Load("Menu");
    auto game = eng::StateReport::Build(w.g.rt, 0)["game"];
    // contains() is used because operator[] on a non-const json adds a missing key as null.
    EXPECT_FALSE(game.contains("player"));
    EXPECT_FALSE(game.contains("gameManager"));
    EXPECT_EQ(game["configIndex"], 0);
    // Building the report must only look: reaching for the manager through an access that creates
    // one would leave it behind here.
    EXPECT_EQ(w.g.rt.FindObjectOfType<GameManager>(true), nullptr);  // none was created
  }
  w.Load("L_1");
  // L_1 was added without mapReady, so InitMap is called by hand; the report is expected to show
  // mapReady as true.
  w.gm()->InitMap();
  w.g.rt.prefs().SetInt(PlayerData::kFarthestDistance, 42);
  w.Frames(20);
  auto game = eng::StateReport::Build(w.g.rt, 20)["game"];
  const auto& p = game["player"];
  EXPECT_GT(p["x"].get<float>(), 3.5f);
  EXPECT_FLOAT_EQ(p["vx"].get<float>(), 10);
  EXPECT_EQ(p["isDead"], false);
  EXPECT_FLOAT_EQ(p["runSpeed"].get<float>(), 10);
  for (const char* k : {"y", "vy", "isRed", "isGround", "isJump", "doubleJumpTimes"}) EXPECT_TRUE(p.contains(k)) << k;
  EXPECT_FLOAT_EQ(game["baseSpeed"].get<float>(), 10);
  EXPECT_FLOAT_EQ(game["timeScale"].get<float>(), 1);
  const auto& gm = game["gameManager"];
  EXPECT_EQ(gm["playerReady"], true);
  EXPECT_EQ(gm["mapReady"], true);
  EXPECT_EQ(gm["gameState"], 0);
  EXPECT_EQ(gm["CurrentSeed"], w.gm()->CurrentSeed);
  for (const char* k : {"gameOver", "showDeath", "isPauseShow", "isLevelShow", "isGoalShow"})
    EXPECT_EQ(gm[k], false) << k;
  EXPECT_EQ(game["prefs"]["farthestDistance"], 42);
  // Not set in this test, so it reads as 0.
  EXPECT_EQ(game["prefs"]["deathNumber"], 0);
}

}  // namespace
