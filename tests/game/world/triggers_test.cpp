/*
 * Lets the character run into triggers placed ahead of it and checks what they do to its speed,
 * state, animation, log and saved data. The level is made in the Load callback, RunUntil then
 * waits for a sign that the trigger was reached, and the checks follow from that moment. Falling
 * crates stand in for anything that is not the player. Much of the state read here is static or
 * shared, such as stableSpeed and TempData, so it is not tied to one object.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.hpp"
#include "game/flow/player_data.hpp"
#include "game/player/player_animation.hpp"
#include "game/world/goal.hpp"
#include "game/world/goal1.hpp"
#include "game/world/item_move.hpp"
#include "game/world/spring.hpp"
#include "tests/game/player/character_world.hpp"

namespace dichroma::test {
namespace {

// A trigger at x on the run, 2 units high, with a component of class C and an animator.
template <class C>
C* MakeTrigger(eng::Runtime& rt, const char* name, float x, std::shared_ptr<eng::AnimatorController> ctrl = nullptr) {
  eng::Object* o = MakeBox(rt, name, {x, 1}, {0.2f, 2}, true);
  // Kept inactive until the animator and the component are both in place, so that the component
  // finds the animator when it wakes. Without a controller no animator is added.
  o->SetActive(false);
  if (ctrl) o->AddComponent<eng::Animator>()->controller = ctrl;
  C* c = o->AddComponent<C>();
  o->SetActive(true);
  return c;
}

// A dynamic box that is not the character, dropped into a trigger at x.
void DropCrate(eng::Runtime& rt, float x) {
  eng::Object* crate = rt.CreateObject("Crate");
  // The trigger reaches from 0 to 2, so a crate released at 4 falls into it from above.
  crate->transform().SetPosition({x, 4, 0});
  crate->AddComponent<eng::Rigidbody2D>();
  crate->AddComponent<eng::BoxCollider2D>()->size = {0.5f, 0.5f};
}

TEST(SpringTest, LaunchesWithTheConfiguredForceAndRestoresAfterLanding) {
  CharacterWorld w;  // base 8, spring (4, 12)
  auto ctrl = w.Controller("SpringOn");
  Spring* spring = nullptr;
  w.Load([&](eng::Runtime& rt) { spring = MakeTrigger<Spring>(rt, "Spring", 5, ctrl); });
  w.Settle(20);
  ASSERT_TRUE(w.RunUntil([&] { return w.player->isSpring; }));
  EXPECT_FALSE(w.player->CanJump());
  EXPECT_FLOAT_EQ(PlayerMovement::stableSpeed, 12);
  // the launch's own vertical speed, less at most one step of gravity (scale 3)
  EXPECT_NEAR(w.body().velocity().y, 12, 9.81f * 3 * 0.02f + 1e-3f);
  EXPECT_FLOAT_EQ(w.body().gravityScale, 3);
  // The animator gets a frame to enter the state, and the new running speed reaches the body in
  // the physics step after that.
  w.Frame();
  EXPECT_TRUE(spring->GetComponent<eng::Animator>()->IsInState("SpringOn"));
  w.StepFrame();
  EXPECT_NEAR(w.body().velocity().x, 12, 1e-4);
  const double launched = w.time();
  ASSERT_TRUE(w.RunUntil([&] { return !w.player->isSpring; }));
  // A launch at 12 against gravity of 9.81 x 3 lasts roughly 0.8 s, so the 0.3 s bound catches a
  // restore that comes right after take-off.
  EXPECT_GE(w.time() - launched, 0.3);
  EXPECT_TRUE(w.player->isGround);
  EXPECT_FLOAT_EQ(PlayerMovement::stableSpeed, 8);
  w.StepFrame();
  EXPECT_NEAR(w.body().velocity().x, 8, 1e-4);
}

TEST(SpringTest, ASpringDuringASlowdownCancelsItsRestore) {
  CharacterWorld w;  // bump 4 for 2 s
  w.Load([&](eng::Runtime& rt) {
    // From the bump at 3 to the spring at 5 takes about half a second at speed 4, so the 2 s
    // slowdown is still running when the spring is hit.
    MakeBox(rt, "Bump", {3, 0.5f}, {0.1f, 1}, true, "speedBump");
    MakeTrigger<Spring>(rt, "Spring", 5);
  });
  ASSERT_TRUE(w.RunUntil([&] { return PlayerMovement::stableSpeed == 4; }));
  const double bumped = w.time();
  ASSERT_TRUE(w.RunUntil([&] { return w.player->isSpring; }));
  EXPECT_FLOAT_EQ(PlayerMovement::stableSpeed, 12);
  ASSERT_TRUE(w.RunUntil([&] { return !w.player->isSpring; }));
  EXPECT_FLOAT_EQ(PlayerMovement::stableSpeed, 8);
  // Three seconds after the bump its own restore would long have come due. The log shows the
  // slowdown starting once and never ending, so the spring has cancelled it.
  ASSERT_TRUE(w.RunUntil([&] { return w.time() > bumped + 3; }));
  EXPECT_EQ(w.CountLog("减速"), 1);
  EXPECT_EQ(w.CountLog("减速结束"), 0);
}

TEST(SpringTest, OnlyThePlayerTagLaunches) {
  CharacterWorld w;
  w.Load([&](eng::Runtime& rt) {
    // At speed 8 the character covers about 8 units in the 60 frames, far short of 40, so only the
    // crates get into the triggers.
    MakeTrigger<Spring>(rt, "Spring", 40);
    MakeTrigger<Goal>(rt, "Goal", 44);
    DropCrate(rt, 40);
    DropCrate(rt, 44);
  });
  w.Frames(60);
  EXPECT_FLOAT_EQ(PlayerMovement::stableSpeed, 8);
  EXPECT_FALSE(w.player->isSpring);
  EXPECT_FALSE(w.gm->isGoalShow);
}

TEST(ItemMoveTest, AnimatorWaitsForTheCharacterAndEveryEntryIsLogged) {
  CharacterWorld w;
  auto ctrl = w.Controller("itemMove");
  ItemMove* mover = nullptr;
  w.Load([&](eng::Runtime& rt) {
    mover = MakeTrigger<ItemMove>(rt, "Mover", 6, ctrl);
    DropCrate(rt, 6);
  });
  auto* anim = mover->GetComponent<eng::Animator>();
  EXPECT_FALSE(anim->enabled());
  // The crate's entry is logged by name but leaves the animator off; only the character's entry
  // turns it on.
  ASSERT_TRUE(w.RunUntil([&] { return w.CountLog("Crate") == 1; }));
  EXPECT_FALSE(anim->enabled());
  ASSERT_TRUE(w.RunUntil([&] { return w.CountLog("Player") == 1; }));
  EXPECT_TRUE(anim->enabled());
  EXPECT_TRUE(anim->IsInState("itemMove"));
}

TEST(GoalTest, CreepsOnSavesAndShowsTheGoal) {
  CharacterWorld w;
  w.Load([&](eng::Runtime& rt) { MakeTrigger<Goal>(rt, "Goal", 4); });
  ASSERT_TRUE(w.RunUntil([&] { return w.gm->isGoalShow; }));
  EXPECT_FLOAT_EQ(PlayerMovement::stableSpeed, 0.1f);
  // The creeping speed is set at once, but the body takes it over in the next physics step.
  w.StepFrame();
  EXPECT_NEAR(w.body().velocity().x, 0.1f, 1e-5);
  // build index of the level, then loaded scenes minus one
  const auto& log = w.g.rt.log().recent();
  bool found = false;
  // The two entries must be neighbours in this order. Comparing i + 1 with the size also keeps an
  // empty log from wrapping round, as size() - 1 would.
  for (size_t i = 0; i + 1 < log.size(); ++i) found = found || (log[i].text == "1" && log[i + 1].text == "0");
  EXPECT_TRUE(found);
  EXPECT_EQ(PlayerData::TempData().currentLevel, 1);
  // The value kept under level 1 is the run's speed of 8, not the 0.1 that stableSpeed holds by
  // now.
  EXPECT_FLOAT_EQ(PlayerData::TempData().Evaluation.at(1), 8);
  // from now on switches are refused
  w.Press("Switch");
  w.Frames(2);
  EXPECT_TRUE(PlayerMovement::IsRed());
}

// A level with the final goal and the interface objects it switches. Those it should show start
// hidden and the pause button starts visible, so a change can be told from the starting state.
struct FinalWorld {
  CharacterWorld w;
  Goal1* goal = nullptr;
  eng::Object *boy = nullptr, *pause = nullptr, *keepOn = nullptr, *showLevel = nullptr;
  eng::Text* tips = nullptr;
  FinalWorld() {
    w.Load([&](eng::Runtime& rt) {
      boy = rt.CreateObject("Boy");
      pause = rt.CreateObject("PauseButton");
      keepOn = rt.CreateObject("KeepOn");
      showLevel = rt.CreateObject("ShowLevel");
      tips = rt.CreateObject("Tips")->AddComponent<eng::Text>();
      for (auto* o : {boy, keepOn, showLevel}) o->SetActive(false);
      goal = MakeTrigger<Goal1>(rt, "Goal1", 4);
      // MakeTrigger has already activated the goal, so these references must be filled in before
      // the character reaches it at 4.
      goal->Boy = boy;
      goal->pauseButton = pause;
      goal->keepOn = keepOn;
      goal->showLevel = showLevel;
      goal->tips = tips;
    });
    // A number unlike the others here, so that finding it in the closing message proves it came
    // from the saved data.
    PlayerData::TempData().deathCount = 37;
  }
};

TEST(Goal1Test, StopsTheCharacterAndShowsTheClosingMessage) {
  FinalWorld f;
  ASSERT_TRUE(f.w.RunUntil([&] { return f.boy->activeSelf(); }));
  EXPECT_TRUE(f.showLevel->activeSelf());
  EXPECT_FALSE(f.pause->activeSelf());
  EXPECT_FALSE(f.keepOn->activeSelf());
  EXPECT_FALSE(f.w.player->enabled());
  EXPECT_FALSE(f.w.player->GetComponent<PlayerAnimation>()->enabled());
  EXPECT_TRUE(f.w.anim().IsInState("idle"));
  EXPECT_EQ(f.tips->text(),
            "感谢游玩~在闯关模式中，您累计死亡了<color=#FE1CA8>37</color>次到达这里\n"
            "<color=#00bfff>无尽模式已解锁~</color>");
  EXPECT_TRUE(PlayerData::TempData().endlessActive);
  EXPECT_EQ(PlayerData::TempData().currentLevel, 1);
  // Unlike Goal, this trigger does not raise the goal flag.
  EXPECT_FALSE(f.w.gm->isGoalShow);
  // A few frames later the body must still be at rest, with the movement component disabled.
  f.w.Frames(5);
  EXPECT_NEAR(f.w.body().velocity().x, 0, 1e-4);
}

TEST(Goal1Test, KeepOnAfterOneSecondOfGameTimeOnly) {
  FinalWorld f;
  ASSERT_TRUE(f.w.RunUntil([&] { return f.boy->activeSelf(); }));
  const double reached = f.w.time();
  // time stopped: stays hidden however long the real wait
  f.w.g.rt.time().SetTimeScale(0);
  // About two seconds of frames pass while game time stands still, twice what the button would
  // need.
  f.w.Frames(120);
  EXPECT_FALSE(f.keepOn->activeSelf());
  f.w.g.rt.time().SetTimeScale(1);
  ASSERT_TRUE(f.w.RunUntil([&] { return f.w.time() >= reached + 0.95; }));
  EXPECT_FALSE(f.keepOn->activeSelf());
  // Only about 0.05 s, some three frames, is left of the second, so ten frames are enough; the
  // next check allows one frame of lateness.
  ASSERT_TRUE(f.w.RunUntil([&] { return f.keepOn->activeSelf(); }, 10));
  EXPECT_NEAR(f.w.time() - reached, 1.0, 1.0 / 60 + 1e-6);
}

}  // namespace
}  // namespace dichroma::test
