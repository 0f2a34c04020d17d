// Every map module and link room stores a solution that takes the character from its
// start to its end alive, at every configured speed, entering in either colour, with and
// without mid-air jumps in stock (a press as the character leaves a ledge is a jump in the
// air with stock and a jump at the next landing without).
#include <cstdlib>

#include "tests/content/autoplay/autoplay_fixture.hpp"

namespace dichroma::test {
namespace {

TEST_F(AutoplayContent, EveryModuleSolutionReachesTheEndAtEverySpeedInEitherColour) {
  std::vector<std::string> modules = Labelled("Maps");
  for (const auto& l : Labelled("link")) modules.push_back(l);
  ASSERT_GE(modules.size(), 15u);
  const int speeds = SpeedCount();
  ASSERT_EQ(speeds, 5);
  for (const auto& m : modules)
    for (int s = 0; s < speeds; ++s)
      for (bool red : {false, true})
        for (int stock : {0, 3}) {
          TrialSpec spec;
          spec.module = m;
          spec.configIndex = s;
          spec.enterRed = red;
          spec.doubleJumps = stock;
          TrialResult r = RunTrial(rt, spec);
          EXPECT_TRUE(r.passed) << m << " at speed entry " << s << (red ? " entering red" : " entering blue")
                                << " with " << stock << " mid-air jumps: " << r.why << " at x " << r.x << " of "
                                << r.moduleLength;
        }
}

}  // namespace
}  // namespace dichroma::test
