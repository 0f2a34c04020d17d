// The "airjump" solution step: a second "Jump" press in the air, taken only after a jump
// with a mid-air jump in stock and at most once per flight; the third tutorial, whose
// wide pit is crossed only with that second jump, at every speed; and the story modules
// that ask for it: each lays the cube that gives the jump before it, none is passed
// without it, and the first level that asks for it opens those modules with it alone.
#include <optional>

#include "engine/core/object_template.hpp"
#include "engine/core/runtime.hpp"
#include "tests/content/autoplay/autoplay_fixture.hpp"

namespace dichroma::test {
namespace {

using Action = AutoplayCue::Action;

TEST_F(AutoplayContent, AirJumpStepsPressOnlyInTheAirWithStockOncePerFlight) {
  struct Case {
    const char* what;
    int stock;
    std::vector<Autoplayer::Step> steps;  // x from the start of the link room under test
    int airJumps, missed, stockLeft;
  };
  const Case cases[] = {
      {"after a jump with stock", 1, {{5, Action::Jump}, {7, Action::AirJump}}, 1, 0, 0},
      {"after a jump without stock", 0, {{5, Action::Jump}, {7, Action::AirJump}}, 0, 1, 0},
      {"on the ground: no plain jump", 1, {{7, Action::AirJump}}, 0, 1, 1},
      {"twice in one flight", 2, {{5, Action::Jump}, {6.5f, Action::AirJump}, {7.5f, Action::AirJump}}, 1, 1, 1},
      {"once in each of two flights",
       2,
       {{5, Action::Jump}, {7, Action::AirJump}, {18, Action::Jump}, {20, Action::AirJump}},
       2,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Autoplayer::Counts before = autoplayer->counts();
    TrialRun plan;  // three link rooms of flat floor
    plan.module = LinkRoomFor(rt, 0);
    plan.doubleJumps = c.stock;
    plan.steps = c.steps;
    TrialResult r = RunTrial(rt, plan);
    ASSERT_TRUE(r.passed) << r.why << " at x " << r.x;
    EXPECT_EQ(autoplayer->counts().airJumps - before.airJumps, c.airJumps);
    EXPECT_EQ(autoplayer->counts().missedAirJumps - before.missedAirJumps, c.missed);
    // the stock falls only when the character really jumps in the air
    EXPECT_EQ(GameManager::Instance()->Player()->DoubleJumpTimes(), c.stockLeft);
  }
}

TEST_F(AutoplayContent, Tutorial3WidePitIsCrossedOnlyWithTheMidAirJumpAtEverySpeed) {
  // The pit of the mid-air jump lies between x 49 and 58 (world units); a character that
  // falls in runs on under the floor until the death line, and the next hint is at 68.
  for (int speed = 0; speed < SpeedCount(); ++speed)
    for (bool withAirJump : {true, false}) {
      SCOPED_TRACE("speed entry " + std::to_string(speed) + (withAirJump ? " with" : " without") + " the airjump step");
      StartLevel("Tutorial_3", 0, speed);
      if (!withAirJump)
        for (AutoplayCue* cue : rt.FindObjectsOfType<AutoplayCue>())
          if (cue->Kind() == Action::AirJump) cue->object().SetActive(false);
      const Autoplayer::Counts before = autoplayer->counts();
      Run r = Play();
      if (withAirJump) {
        EXPECT_TRUE(r.completed) << (r.dead ? "died" : "did not finish") << " at x " << r.x << " after " << r.seconds
                                 << " s";
        EXPECT_EQ(autoplayer->counts().hints - before.hints, 3);
        EXPECT_EQ(autoplayer->counts().airJumps - before.airJumps, 1);
        // both items were collected and one mid-air jump was spent
        EXPECT_EQ(GameManager::Instance()->Player()->DoubleJumpTimes(), 1);
      } else {
        EXPECT_TRUE(r.dead) << "a single jump crossed the wide pit";
        EXPECT_GT(r.x, 49.f);
        EXPECT_LT(r.x, 68.f);
      }
    }
}

// Module x of the first cube the module lays itself.
std::optional<float> FirstOwnCube(const eng::ObjectTemplate& o, float x = 0) {
  std::optional<float> best;
  for (const auto& c : o.components)
    if (c.type && c.type->name == "CollCube") best = x;
  for (const auto& ch : o.children)
    if (auto b = FirstOwnCube(ch, x + ch.position.x); b && (!best || *b < *best)) best = b;
  return best;
}

TEST_F(AutoplayContent, StoryModulesLayTheCubeForTheirMidAirJumpAndNeedIt) {
  std::string firstLevel;  // the first level of the build with a mid-air jump
  int withAirJump = 0;
  for (const std::string& level : BuildStoryLevels())
    for (const std::string& m : Labelled(level)) {
      if (!g.catalogue().manifest().Find(m)->HasKey("Maps")) continue;
      SCOPED_TRACE(m);
      TrialRun spec;
      spec.module = m;
      TrialResult r = RunTrial(rt, spec);
      ASSERT_TRUE(r.passed) << r.why << " at x " << r.x;
      std::optional<float> firstAir;
      for (const auto& c : r.cues)
        if (c.action == Action::AirJump && !firstAir) firstAir = c.x;
      if (!firstAir) continue;
      ++withAirJump;
      if (firstLevel.empty()) firstLevel = level;
      // entering with no stock, the module hands the jump out before it is needed
      std::string err;
      auto prefab = g.catalogue().LoadNow<eng::Prefab>(m, err);
      ASSERT_NE(prefab, nullptr) << err;
      const std::optional<float> cube = FirstOwnCube(prefab->root);
      ASSERT_TRUE(cube.has_value()) << "an airjump cue in a module that lays no cube";
      EXPECT_LT(*cube, *firstAir - 0.5f);
      // and a single jump does not do
      std::vector<Autoplayer::Step> without;
      for (const auto& c : r.cues)
        if (c.action != Action::AirJump) without.push_back(c);
      spec.steps = without;
      EXPECT_FALSE(RunTrial(rt, spec).passed) << "passed without its mid-air jumps";
      // taught before it is combined: in the first level that asks for it, the module
      // opens with the jump and its second jump
      if (level == firstLevel) {
        ASSERT_GE(r.cues.size(), 2u);
        EXPECT_EQ(r.cues[0].action, Action::Jump);
        EXPECT_EQ(r.cues[1].action, Action::AirJump);
      }
    }
  EXPECT_EQ(firstLevel, "L_8") << "the mid-air jump is taught in the second chapter";
  EXPECT_GE(withAirJump, 30);
}

}  // namespace
}  // namespace dichroma::test
