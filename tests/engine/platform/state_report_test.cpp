/*
 * Checks the JSON summary of a running game: scene, frame count, real and scaled time, and a
 * "game" object filled in by registered callbacks. Writers are added through static calls, not on
 * a runtime, so they outlive the runtime of one test; the fixture clears them before and after
 * each. Build returns the summary, while Write puts it in a file and tells of failure by its
 * result and an error string.
 */
#include "engine/platform/state_report.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"

using eng::StateReport;
using nlohmann::json;

class StateReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StateReport::ClearWriters();
    rt_.scenes().RegisterBuilder("Menu", [](eng::Runtime&, eng::Scene&) {});
    rt_.scenes().RegisterBuilder("L1_a", [](eng::Runtime&, eng::Scene&) {});
    // The order matters: L1_a comes second, which gives the buildIndex of 1 expected below.
    rt_.scenes().SetBuildList({{"Menu", ""}, {"L1_a", ""}});
    ASSERT_TRUE(rt_.scenes().LoadSceneNow("L1_a"));
  }
  void TearDown() override { StateReport::ClearWriters(); }
  eng::Runtime rt_{eng::RuntimeOptions{}};
};

TEST_F(StateReportTest, SummaryHoldsSceneFramesTimesAndGameEntries) {
  rt_.RunFrames(30, 1.0 / 60.0);
  rt_.time().SetTimeScale(0.5f);
  rt_.RunFrames(30, 1.0 / 60.0);
  StateReport::AddWriter([](json& g) { g["coins"] = 3; });
  StateReport::AddWriter([](json& g) {
    // Needs the first writer's 3; run first, it would find null here and get<int> would throw.
    g["coins"] = g["coins"].get<int>() + 1;
    g["dead"] = false;
  });
  json j = StateReport::Build(rt_, 60);
  EXPECT_EQ(j["scene"]["name"], "L1_a");
  EXPECT_EQ(j["scene"]["buildIndex"], 1);
  EXPECT_EQ(j["frames"], 60);
  EXPECT_NEAR(j["realTime"].get<double>(), 1.0, 1e-6);
  // 30 frames at full speed give 0.5 s, 30 at half speed 0.25 s.
  EXPECT_NEAR(j["gameTime"].get<double>(), 0.75, 1e-4);
  EXPECT_EQ(j["game"]["coins"], 4);  // writers ran in the order they were added
  EXPECT_EQ(j["game"]["dead"], false);
}

TEST_F(StateReportTest, GameIsAnObjectWithoutWritersAndRemovedWritersDoNotRun) {
  int id = StateReport::AddWriter([](json& g) { g["x"] = 1; });
  StateReport::RemoveWriter(id);
  json j = StateReport::Build(rt_, 0);
  // Checked apart from empty(), which is also true for a JSON null.
  ASSERT_TRUE(j["game"].is_object());
  EXPECT_TRUE(j["game"].empty());
}

TEST_F(StateReportTest, ThrowingWriterIsLoggedAndTheOthersStillRun) {
  rt_.log().SetQuiet(true);
  StateReport::AddWriter([](json&) { throw std::runtime_error("boom"); });
  StateReport::AddWriter([](json& g) { g["after"] = true; });
  json j = StateReport::Build(rt_, 1);
  EXPECT_EQ(j["game"]["after"], true);
  EXPECT_TRUE(rt_.log().Contains("boom"));
}

TEST_F(StateReportTest, WriteMakesAReadableFileButNoFolder) {
  std::string path = eng::files::Join(rt_.dataDir(), "out/sub/state.json");
  std::string err;
  // a missing folder is a mistyped path more often than a wish for new folders
  EXPECT_FALSE(StateReport::Write(path, rt_, 5, &err));
  EXPECT_NE(err.find("No such file or directory"), std::string::npos) << err;
  // Looks at the upper folder, so a partly made path fails too.
  EXPECT_FALSE(std::filesystem::exists(eng::files::Join(rt_.dataDir(), "out")));
  ASSERT_TRUE(eng::files::MakeDirs(eng::files::DirName(path)));
  ASSERT_TRUE(StateReport::Write(path, rt_, 5, &err)) << err;
  auto text = eng::files::Read(path);
  ASSERT_TRUE(text.has_value());
  json j = json::parse(*text);
  EXPECT_EQ(j["frames"], 5);
  EXPECT_EQ(j["scene"]["name"], "L1_a");
}

TEST_F(StateReportTest, WriteReportsAnUnwritablePath) {
  std::string blocker = eng::files::Join(rt_.dataDir(), "file");
  // A regular file stands where the path needs a folder, so the write fails whatever the
  // permissions.
  ASSERT_TRUE(eng::files::WriteAtomic(blocker, "x"));
  std::string err;
  EXPECT_FALSE(StateReport::Write(blocker + "/state.json", rt_, 1, &err));
  EXPECT_FALSE(err.empty());
}
