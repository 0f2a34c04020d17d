// The real program on the real content losing focus (a scripted focus-lost line, as a
// window losing focus or a phone going to the background delivers it).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/game/support/scratch_dir.hpp"
#include "tests/hardening/program_run.hpp"

namespace fs = std::filesystem;

namespace {

using dichroma::test::ScratchDir;

class FocusRun : public ::testing::Test {
 protected:
  // The state file of a run of `frames` frames of `scene` with the script.
  nlohmann::json Run(const std::string& scene, int frames, const std::string& script) {
    const std::string input = eng::files::Join(dir_, "input.txt");
    const std::string state = eng::files::Join(dir_, "state.json");
    const std::string data = eng::files::Join(dir_, "data-" + std::to_string(frames));
    eng::files::WriteAtomic(input, script);
    const auto r = dichroma::test::RunProgram({"--headless", "--scene", scene, "--frames", std::to_string(frames),
                                               "--input", input, "--state", state, "--data-dir", data},
                                              {}, dir_);
    EXPECT_TRUE(r.exited && r.code == 0) << r.How() << "\n" << r.err;
    return nlohmann::json::parse(eng::files::Read(state).value_or("null"), nullptr, false);
  }
  ScratchDir scratch_{"dichroma-focus"};
  const std::string dir_ = scratch_.path();
};

TEST_F(FocusRun, ALevelPausesAndStaysStoppedUntilThePlayerResumes) {
  // lost at frame 40 and back at frame 45: the menu stays open, nothing moves after 40
  const std::string script = "40 focus-lost\n45 focus-gained\n";
  const nlohmann::json early = Run("L_1", 60, script), late = Run("L_1", 200, script);
  ASSERT_TRUE(early.is_object() && late.is_object());
  for (const auto* s : {&early, &late}) {
    EXPECT_EQ((*s)["game"]["gameManager"]["isPauseShow"], true);
    EXPECT_EQ((*s)["game"]["timeScale"], 0.0);
  }
  EXPECT_EQ(early["gameTime"], late["gameTime"]);
  EXPECT_EQ(early["game"]["player"]["x"], late["game"]["player"]["x"]);
  // and without the loss the character would have run on
  const nlohmann::json running = Run("L_1", 200, "");
  EXPECT_GT(running["game"]["player"]["x"].get<double>(), late["game"]["player"]["x"].get<double>() + 5);
}

TEST_F(FocusRun, TheMenuGoesOnAsBefore) {
  const nlohmann::json s = Run("Menu", 60, "10 focus-lost\n");
  ASSERT_TRUE(s.is_object());
  EXPECT_EQ(s["scene"]["name"], "Menu");
  EXPECT_EQ(s["game"]["timeScale"], 1.0);
  EXPECT_FALSE(s["game"].contains("gameManager"));
}

}  // namespace
