// The speed list, the list position and the base speed restored from the record.
#include <gtest/gtest.h>

#include "game/flow/config.hpp"
#include "game/flow/player_data.hpp"
#include "game/flow/speed_controller.hpp"
#include "tests/game/flow/flow_scene.hpp"

namespace {

using dichroma::GameManager;
using dichroma::PlayerData;
using dichroma::SpeedController;
using dichroma::test::FlowWorld;
using dichroma::test::SceneOptions;

TEST(SpeedController, RestoresBaseSpeedAndPositionAtTheFirstLevel) {
  struct Case {
    const char* what;
    float stored;
    int startIndex;  // position left by earlier scenes of the process
    bool isTest;
    float testSpeed;
    float base;
    int index;
    bool warned;
  };
  const Case cases[] = {
      {"stored 8 in 10/9/8/7", 8, 0, false, 0, 8, 2, false},       {"new player", 0, 0, false, 0, 10, 0, false},
      {"new player, position moved", 0, 1, false, 0, 9, 1, false}, {"test mode 12", 8, 0, true, 12, 12, 0, false},
      {"stored 7 is the last entry", 7, 0, false, 0, 7, 3, false}, {"no entry matches", 11, 0, false, 0, 11, 3, true},
      {"10 behind the position", 10, 2, false, 0, 10, 3, true},
  };
  for (const Case& c : cases) {
    FlowWorld w;
    PlayerData::TempData().currentSpeed = c.stored;
    GameManager::_index = c.startIndex;
    SceneOptions o;
    if (c.isTest)
      o.extra = [c](eng::Runtime& rt) {
        auto* sc = rt.CreateObject("SpeedController")->AddComponent<SpeedController>();
        sc->isTest = true;
        sc->testSpeed = c.testSpeed;
      };
    w.AddLevel("L_1", o);
    w.g.rt.log().ClearRecent();
    w.Load("L_1");
    SpeedController* sc = SpeedController::Instance();
    EXPECT_FLOAT_EQ(sc->StableSpeed(), c.base) << c.what;
    EXPECT_EQ(GameManager::_index, c.index) << c.what;
    // the character starts at the base speed (a placed test controller is found by the
    // character's creation before its own creation step has run)
    if (!c.isTest) {
      EXPECT_FLOAT_EQ(dichroma::PlayerMovement::stableSpeed, c.base) << c.what;
    }
    const bool warned = w.g.rt.log().Contains("matches the stored speed " + PlayerData::FloatText(c.stored));
    EXPECT_EQ(warned, c.warned) << c.what;
    // survives the next scene load
    w.g.rt.scenes().LoadSceneNow("L_1");
    EXPECT_EQ(SpeedController::Instance(), sc) << c.what;
  }
}

TEST(SpeedConfig, TopNextAndCurConfig) {
  FlowWorld w;
  w.AddLevel("L_1", {.mapReady = true});
  w.Load("L_1");
  GameManager* gm = w.gm();
  EXPECT_FLOAT_EQ(gm->CurConfig().Speed, 10);
  EXPECT_FLOAT_EQ(gm->CurConfig().SpringForce.y, 18);

  // "down" walks the list and stops at the last entry
  const float downs[] = {9, 8, 7, 7, 7};
  for (float s : downs) EXPECT_FLOAT_EQ(gm->NextConfig().Speed, s);
  EXPECT_EQ(GameManager::_index, 3);
  EXPECT_FLOAT_EQ(gm->CurConfig().Gravity, 2.4f);

  EXPECT_FLOAT_EQ(gm->TopConfig().Speed, 10);
  EXPECT_EQ(GameManager::_index, 0);
  // the position survives the reload; the new scene's entry in force is entry 0
  gm->NextConfig();
  gm->TopConfig();
  gm->NewGame();
  w.Frame();
  ASSERT_NE(w.gm(), gm);
  EXPECT_FLOAT_EQ(w.gm()->CurConfig().Speed, 10);
}

TEST(SpeedConfig, NextConfigLeavesTheEntryInForceUntilItIsReadAgain) {
  FlowWorld w;
  w.AddLevel("L_1", {.mapReady = true});
  w.Load("L_1");
  GameManager* gm = w.gm();
  const dichroma::ConfigInfo* before = &gm->CurConfig();
  const dichroma::ConfigInfo* next = &gm->NextConfig();
  EXPECT_NE(before, next);
  EXPECT_FLOAT_EQ(before->Speed, 10);  // the entry in force is still entry 0
  EXPECT_EQ(&gm->CurConfig(), next);
  EXPECT_FLOAT_EQ(gm->CurConfig().Speed, 9);

  // moved later in the frame of a scene's first read: picked up at the end of that frame
  GameManager::_index = 0;
  gm->NewGame();
  w.Frame();
  GameManager* fresh = w.gm();
  ASSERT_NE(fresh, gm);
  EXPECT_FLOAT_EQ(fresh->NextConfig().Speed, 9);
  EXPECT_FLOAT_EQ(fresh->CurConfig().Speed, 9);
}

TEST(SpeedConfig, MissingOrBadListIsReportedAndDoesNotCrash) {
  struct Case {
    const char* what;
    const char* config;
    const char* logged;
  };
  const Case cases[] = {
      {"empty list", R"({"type": "Config", "fields": {"Configs": []}})", "missing or empty"},
      {"misspelt member", R"({"type": "Config", "fields": {"Configs": [{"speed": 10}]}})",
       "Configs/0: /speed: unknown member"},
      {"not JSON", "{\"Configs\": [", "did not load"},
  };
  for (const Case& c : cases) {
    FlowWorld w(c.config);
    w.AddLevel("L_1", {.mapReady = true});
    w.Load("L_1");
    GameManager* gm = w.gm();
    EXPECT_FLOAT_EQ(gm->CurConfig().Speed, 0) << c.what;
    EXPECT_FLOAT_EQ(gm->NextConfig().Speed, 0) << c.what;
    EXPECT_FLOAT_EQ(gm->TopConfig().Speed, 0) << c.what;
    EXPECT_EQ(GameManager::_index, 0) << c.what;
    EXPECT_TRUE(w.g.rt.log().Contains(c.logged)) << c.what;
    // said once, not on every read
    int said = 0;
    for (auto& e : w.g.rt.log().recent()) said += e.text.find("missing or empty") != std::string::npos;
    EXPECT_EQ(said, 1) << c.what;
    w.Frames(3);
  }
}

}  // namespace
