// The real program on the real content, driven by keys and gamepad buttons from input
// scripts only: no clicks, no touches. The autoplayer (--autoplay) plays the character's
// own jumps and switches in the levels; every panel is worked with keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/game/support/scratch_dir.hpp"
#include "tests/hardening/program_run.hpp"

namespace fs = std::filesystem;

namespace {

using dichroma::test::ScratchDir;

class KeysRun : public ::testing::Test {
 protected:
  // The state file after `frames` frames of the script from `scene` (the title screen when
  // empty), each run on a data folder of its own.
  nlohmann::json Run(const std::string& scene, int frames, const std::string& script, bool autoplay = false,
                     const std::string& seed = "1") {
    const std::string tag = std::to_string(++runs_);
    const std::string input = eng::files::Join(dir_, "input" + tag + ".txt");
    const std::string state = eng::files::Join(dir_, "state" + tag + ".json");
    data_ = eng::files::Join(dir_, "data" + tag);
    eng::files::WriteAtomic(input, script);
    std::vector<std::string> args = {"--headless", "--frames", std::to_string(frames), "--input", input,
                                     "--state",    state,      "--data-dir",           data_,     "--random-seed",
                                     seed};
    if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
    if (autoplay) args.push_back("--autoplay");
    const auto r = dichroma::test::RunProgram(args, {}, dir_);
    EXPECT_TRUE(r.exited && r.code == 0) << r.How() << "\n" << r.err;
    return nlohmann::json::parse(eng::files::Read(state).value_or("null"), nullptr, false);
  }
  nlohmann::json Save() const {
    return nlohmann::json::parse(eng::files::Read(eng::files::Join(data_, "PlayerData.json")).value_or("null"), nullptr,
                                 false);
  }
  ScratchDir scratch_{"dichroma-keys"};
  const std::string dir_ = scratch_.path();
  std::string data_;
  int runs_ = 0;
};

// Title (any key), the menu's focus moved and back, "新游戏" with Enter, then Enter every
// half second: it presses each completion panel's "下一关" and, at the end of the final
// level, the ending's "无尽模式". Nothing else in the run presses a panel's button.
// Build index of F_1 (four tutorials, fifteen story levels), and frames enough to play
// them all at the first speed with the panels between them.
constexpr int kFinalLevel = 20;
constexpr int kWholeRun = 150000;

TEST_F(KeysRun, FromTheTitleToTheEndOfTheFinalLevelWithKeysOnly) {
  std::string script = "20 key Space\n40 key Right\n45 key Left\n";
  for (int f = 60; f < kWholeRun; f += 30) script += std::to_string(f) + " key Return\n";
  const nlohmann::json menu = Run("", 50, script);
  ASSERT_TRUE(menu.is_object());
  EXPECT_EQ(menu["game"]["ui"]["focus"], "Start");  // the main action, back after Right, Left

  const nlohmann::json end = Run("", kWholeRun, script, true);
  ASSERT_TRUE(end.is_object());
  EXPECT_EQ(end["scene"]["name"], "endless1");
  const nlohmann::json save = Save();
  ASSERT_TRUE(save.is_object());
  EXPECT_EQ(save["endlessActive"], true);
  EXPECT_EQ(save["currentLevel"], kFinalLevel);  // every level up to F_1 completed
  EXPECT_EQ(save["Evaluation"].size(), static_cast<size_t>(kFinalLevel));
}

// On the death panel the restart at the speed in force is one press: R or Enter (its main
// action has the focus), or the gamepad's A.
TEST_F(KeysRun, OnePressOnTheDeathPanelRestartsAtTheCurrentSpeed) {
  // without input the character dies in L_2 within 10 s when the layout opens on a pit:
  // seed 3 lays L_2_a first (a module opening on a wall keeps the character waiting)
  const nlohmann::json dead = Run("L_2", 600, "", false, "3");
  ASSERT_TRUE(dead.is_object());
  ASSERT_EQ(dead["game"]["ui"]["deadPanel"], true);
  EXPECT_EQ(dead["game"]["ui"]["focus"], "retry");
  for (const char* press : {"key R", "key Return", "pad a"}) {
    SCOPED_TRACE(press);
    const nlohmann::json s = Run("L_2", 620, std::string("600 ") + press + "\n", false, "3");
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["scene"]["name"], "L_2");
    EXPECT_EQ(s["game"]["ui"]["deadPanel"], false);
    EXPECT_EQ(s["game"]["player"]["isDead"], false);
    EXPECT_LT(s["game"]["player"]["x"].get<double>(), 10);  // from the start again
    EXPECT_EQ(s["game"]["baseSpeed"], dead["game"]["baseSpeed"]);
  }
}

// The pause menu without a pointer: Escape opens it on "继续", the arrows reach "制作人员",
// Enter opens the credits, the gamepad's B goes back to the pause panel, Space resumes.
TEST_F(KeysRun, ThePauseMenuAndItsPanelsWorkFromKeysAndGamepad) {
  const std::string script =
      "60 key Escape\n90 key Right\n92 key Right\n94 key Return\n"
      "130 pad b\n150 key Left\n152 key Left\n154 key Space\n";
  struct Expect {
    int frame;
    bool staff, pausePanel, paused;
    const char* focus;
  } checks[] = {
      {85, false, true, true, "Resume"},  {93, false, true, true, "Staff"},
      {120, true, false, true, "Close"},  {140, false, true, true, "Resume"},  // back on the main action
      {153, false, true, true, "Resume"}, {200, false, false, false, nullptr},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(c.frame);
    const nlohmann::json s = Run("L_1", c.frame, script);
    ASSERT_TRUE(s.is_object());
    const auto& ui = s["game"]["ui"];
    EXPECT_EQ(ui["staffPanel"], c.staff);
    EXPECT_EQ(ui["pausePanel"], c.pausePanel);
    EXPECT_EQ(s["game"]["gameManager"]["isPauseShow"], c.paused);
    if (c.focus) EXPECT_EQ(ui["focus"], c.focus);
    else EXPECT_TRUE(ui["focus"].is_null());
  }
}

}  // namespace
