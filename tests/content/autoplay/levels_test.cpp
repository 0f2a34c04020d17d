// Every story level and the final level is finished end to end on the stored solutions,
// for seeds across the generator's range and at the top and the lowest speed; the endless
// mode runs ten minutes of game time without a death.
#include "engine/core/runtime.hpp"
#include "game/maps/creat_endless_map.hpp"
#include "game/maps/map_generator.hpp"
#include "tests/content/autoplay/autoplay_fixture.hpp"

namespace dichroma::test {
namespace {

TEST_F(AutoplayContent, StoryLevelsAreFinishedForSeedsAcrossTheRange) {
  const int lowest = SpeedCount() - 1;
  for (const std::string level : {"L_1", "L_2", "L_3", "L_4", "L_5", "F_1"})
    for (int seed : {0, 999, 137, 500, 862})
      for (int speed : {0, lowest}) {
        SCOPED_TRACE(level + " seed " + std::to_string(seed) + " speed entry " + std::to_string(speed));
        StartLevel(level, seed, speed);
        Run r = Play();
        EXPECT_TRUE(r.completed) << (r.dead ? "died" : "did not finish") << " at x " << r.x << " (" << r.where << ") after "
                                 << r.seconds << " s";
        // the layout spans three modules and three link rooms
        EXPECT_GT(r.x, 200.f);
      }
}

TEST_F(AutoplayContent, TutorialsAreFinishedByDoingWhatTheirHintsSay) {
  for (const std::string level : {"Tutorial_1", "Tutorial_2"}) {
    SCOPED_TRACE(level);
    StartLevel(level, 0, 0);
    const int before = autoplayer->counts().hints;
    Run r = Play();
    EXPECT_TRUE(r.completed) << (r.dead ? "died" : "did not finish") << " at x " << r.x << " after " << r.seconds << " s";
    EXPECT_EQ(autoplayer->counts().hints - before, 2) << "each hint stops the character once and is done";
  }
}

TEST_F(AutoplayContent, EndlessModeRunsTenMinutesWithoutDying) {
  ASSERT_TRUE(rt.scenes().LoadSceneNow("endless1"));
  Run r = Play(600);
  EXPECT_FALSE(r.dead) << "died at x " << r.x << " after " << r.seconds << " s";
  EXPECT_GE(r.seconds, 599.9);
  auto* endless = rt.FindObjectOfType<CreatEndlessMap>();
  ASSERT_NE(endless, nullptr);
  EXPECT_GT(endless->score, 3000);  // 5.21 m per second of running
  EXPECT_GT(r.x, 4000.f);
}

}  // namespace
}  // namespace dichroma::test
