// Every map module and link room stores a solution that takes the character from its
// start to its end alive, at every configured speed, entering in either colour, with and
// without mid-air jumps in stock (a press as the character leaves a ledge is a jump in the
// air with stock and a jump at the next landing without), and with room for the player:
// every cue may come 2 frames early or late on its own. One test per level (and one for
// the link rooms), so that the replays share the cores.
#include "game/autoplay/solution_slack.hpp"
#include "tests/content/autoplay/autoplay_fixture.hpp"

namespace dichroma::test {
namespace {

// The story levels of the build, then "link" for the link rooms.
std::vector<std::string> ModuleGroups() {
  std::vector<std::string> out = BuildStoryLevels();
  out.push_back("link");
  return out;
}

class LevelSolutions : public AutoplayContent, public ::testing::WithParamInterface<std::string> {
 protected:
  std::vector<std::string> Modules() {
    std::vector<std::string> out;
    for (const auto& m : Labelled(GetParam()))
      if (GetParam() == "link" || g.catalogue().manifest().Find(m)->HasKey("Maps")) out.push_back(m);
    return out;
  }
};

TEST_P(LevelSolutions, EveryModuleReachesTheEndAtEverySpeedInEitherColour) {
  const std::vector<std::string> modules = Modules();
  ASSERT_GE(modules.size(), 3u);
  const int speeds = SpeedCount();
  ASSERT_EQ(speeds, 5);
  for (const auto& m : modules)
    for (int s = 0; s < speeds; ++s)
      for (bool red : {false, true})
        for (int stock : {0, 3}) {
          TrialRun plan;
          plan.module = m;
          plan.configIndex = s;
          plan.enterRed = red;
          plan.doubleJumps = stock;
          TrialResult r = RunTrial(rt, plan);
          EXPECT_TRUE(r.passed) << m << " at speed entry " << s << (red ? " entering red" : " entering blue")
                                << " with " << stock << " mid-air jumps: " << r.why << " at x " << r.x << " of "
                                << r.moduleLength;
        }
}

// Nothing is frame-perfect: every cue may come 2 frames (1/60 s) early or late on its
// own, entering in either colour, at every speed.
TEST_P(LevelSolutions, EveryCueHasTwoFramesOfSlackAtEverySpeed) {
  int cues = 0;
  for (const auto& m : Modules())
    for (int s = 0; s < SpeedCount(); ++s) {
      SlackReport r = MeasureSlack(rt, m, s, 2, false);
      cues += r.cues;
      EXPECT_TRUE(r.passed && r.frames >= 2)
          << m << " at speed entry " << s << ": " << r.frames << " frames; " << r.why;
    }
  if (GetParam() != "link") {
    EXPECT_GT(cues, 0) << "no cues were moved";
  }
}

INSTANTIATE_TEST_SUITE_P(Content, LevelSolutions, ::testing::ValuesIn(ModuleGroups()),
                         [](const auto& info) { return info.param; });

TEST_F(AutoplayContent, EveryModuleBelongsToALevelOfTheBuild) {
  const std::vector<std::string> groups = ModuleGroups();
  for (const auto& e : g.catalogue().manifest().entries()) {
    if (!e.HasKey("Maps") || e.address == "Maps") continue;
    bool listed = false;
    for (const auto& level : groups) listed = listed || e.HasKey(level);
    EXPECT_TRUE(listed) << e.address << " is laid by no level of the build, so no test replays it";
  }
}

}  // namespace
}  // namespace dichroma::test
