// State machine behaviour: condition and exit-time transitions, any-state transitions,
// triggers, Play, controller swaps, enabling and update modes.
#include "anim_fixture.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace animtest {
namespace {

using eng::Animator;

// A character-like machine; clip lengths are whole multiples of the 1/8 s test frame.
const char* kHero = R"({
  "parameters": [
    {"name": "speed", "type": "float"},
    {"name": "ground", "type": "bool", "default": true},
    {"name": "dead", "type": "bool"},
    {"name": "collect", "type": "trigger"},
    {"name": "level", "type": "int"}
  ],
  "clips": {
    "idle": {"length": 1}, "run": {"length": 0.5},
    "jump": {"length": 0.5, "loop": false}, "land": {"length": 0.25, "loop": false},
    "collect": {"length": 0.25, "loop": false}, "die": {"length": 0.5, "loop": false}
  },
  "layers": [{
    "defaultState": "idle",
    "states": [
      {"name": "idle", "clip": "idle", "transitions": [
        {"to": "run", "conditions": [{"param": "speed", "mode": "Greater", "threshold": 0.1}]},
        {"to": "jump", "conditions": [{"param": "ground", "mode": "IfNot"}]},
        {"to": "collect", "conditions": [{"param": "collect", "mode": "If"}]},
        {"to": "land", "conditions": [{"param": "level", "mode": "Equals", "threshold": 3}]}]},
      {"name": "run", "clip": "run", "transitions": [
        {"to": "idle", "conditions": [{"param": "speed", "mode": "Less", "threshold": 0.1}]},
        {"to": "jump", "conditions": [{"param": "ground", "mode": "IfNot"}]}]},
      {"name": "jump", "clip": "jump", "transitions": [
        {"to": "land", "exitTime": 1, "conditions": [{"param": "ground", "mode": "If"}]}]},
      {"name": "land", "clip": "land", "transitions": [{"to": "idle", "exitTime": 1}]},
      {"name": "collect", "clip": "collect", "transitions": [{"to": "idle", "exitTime": 1}]},
      {"name": "die", "clip": "die"}
    ],
    "anyState": [{"to": "die", "conditions": [{"param": "dead", "mode": "If"}]}]
  }]
})";

class AnimatorStates : public AnimFixture {};

TEST_F(AnimatorStates, ConditionsWithoutExitTimeSwitchInTheFrameTheyHold) {
  Animator* a = MakeAnimator(kHero);
  EXPECT_EQ(a->currentStateName(), "idle");

  a->SetFloat("speed", 0.1f);  // Greater is strict
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "idle");

  a->SetFloat("speed", 3);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "run");
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0);  // entered at its start this frame

  a->SetFloat("speed", 0.05f);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "idle");

  a->SetInteger("level", 2);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "idle");
  a->SetInteger("level", 3);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "land");
}

TEST_F(AnimatorStates, ExitTimeWaitsForTheEndOfTheClipAndThenForTheConditions) {
  Animator* a = MakeAnimator(kHero);
  a->SetBool("ground", false);
  Frames(1);
  ASSERT_EQ(a->currentStateName(), "jump");

  // Landed at once, but the 0.5 s jump clip must play out first (4 frames).
  a->SetBool("ground", true);
  Frames(3);
  EXPECT_EQ(a->currentStateName(), "jump");
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "land");
  // land -> idle on exit time alone, after its 0.25 s.
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "land");
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "idle");

  // Still airborne at the exit time: the jump holds past its end until the condition holds.
  a->SetBool("ground", false);
  Frames(1);
  ASSERT_EQ(a->currentStateName(), "jump");
  Frames(8);
  EXPECT_EQ(a->currentStateName(), "jump");
  EXPECT_FLOAT_EQ(a->normalizedTime(), 2.0f);
  a->SetBool("ground", true);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "land");
}

TEST_F(AnimatorStates, ExitTimeBelowOneComesRoundOnEveryLoop) {
  Animator* a = MakeAnimator(R"({
    "parameters": [{"name": "halt", "type": "bool"}],
    "layers": [{"states": [
      {"name": "spin", "clip": {"length": 0.5},
       "transitions": [{"to": "stop", "exitTime": 0.5, "conditions": [{"param": "halt", "mode": "If"}]}]},
      {"name": "stop", "clip": {"length": 1}}]}]
  })");
  Frames(2);  // normalised 0.5: exit time reached, but not halted
  a->SetBool("halt", true);
  Frames(3);  // 0.75 .. 1.25: the exit point of this pass is behind us
  EXPECT_EQ(a->currentStateName(), "spin");
  Frames(1);  // 1.5: the exit point comes round again
  EXPECT_EQ(a->currentStateName(), "stop");
}

TEST_F(AnimatorStates, AnyStateTransitionLeavesEveryStateAndDoesNotRestartItsTarget) {
  for (const char* from : {"idle", "run", "jump"}) {
    SCOPED_TRACE(from);
    Animator* a = MakeAnimator(kHero);
    a->SetFloat("speed", 3);
    a->Play(from);
    a->SetBool("dead", true);
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "die");
    Frames(3);
    EXPECT_EQ(a->currentStateName(), "die");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.75f);  // kept playing, not re-entered each frame
  }
}

TEST_F(AnimatorStates, TriggerIsConsumedByTheTransitionThatUsesIt) {
  Animator* a = MakeAnimator(kHero);
  a->SetTrigger(Animator::StringToHash("collect"));
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "collect");
  Frames(2);
  EXPECT_EQ(a->currentStateName(), "idle");
  Frames(4);
  EXPECT_EQ(a->currentStateName(), "idle");  // no second collect without a second trigger

  // Set where no transition tests it, the trigger waits until one does.
  a->SetFloat("speed", 3);
  Frames(1);
  ASSERT_EQ(a->currentStateName(), "run");
  a->SetTrigger("collect");
  Frames(2);
  EXPECT_EQ(a->currentStateName(), "run");
  a->SetFloat("speed", 0);
  Frames(2);
  EXPECT_EQ(a->currentStateName(), "collect");

  // Reset before use: nothing happens.
  Frames(2);
  ASSERT_EQ(a->currentStateName(), "idle");
  a->SetTrigger("collect");
  a->ResetTrigger("collect");
  Frames(2);
  EXPECT_EQ(a->currentStateName(), "idle");
}

TEST_F(AnimatorStates, PlayEntersAStateFromItsStartEvenWhenAlreadyInIt) {
  Animator* a = MakeAnimator(kHero);
  a->SetFloat("speed", 3);
  Frames(3);
  ASSERT_EQ(a->currentStateName(), "run");
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);

  a->Play("run");
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0);
  Frames(1);
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.25f);

  a->Play("die");  // no transition leads there; Play does not need one
  EXPECT_TRUE(a->IsInState("die"));

  a->Play("nowhere");
  EXPECT_EQ(a->currentStateName(), "die");
  EXPECT_TRUE(rt.log().Contains("state \"nowhere\" not found"));
}

TEST_F(AnimatorStates, ParametersByNameAndByHashAreTheSameAndUnknownOnesAreIgnored) {
  Animator* a = MakeAnimator(kHero);
  EXPECT_TRUE(a->GetBool("ground"));  // authored default
  a->SetFloat(Animator::StringToHash("speed"), 2.5f);
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 2.5f);
  a->SetInteger("level", 7);
  EXPECT_EQ(a->GetInteger(Animator::StringToHash("level")), 7);

  a->SetBool("speed", true);  // wrong type: ignored
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 2.5f);
  a->SetBool("nope", true);
  a->SetBool("nope", true);
  EXPECT_EQ(rt.log().Count("parameter \"nope\" does not exist"), 1u);
  EXPECT_TRUE(rt.log().Contains("parameter \"speed\" is a float, not a bool"));
}

TEST_F(AnimatorStates, StringToHashIsFnv1a) {
  // Stored hashes must not change between builds.
  EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("")), 0x811c9dc5u);
  EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("a")), 0xe40c292cu);
  EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("foobar")), 0xbf9cf968u);
}

TEST_F(AnimatorStates, SwappingControllersKeepsParametersStateAndTimeOfTheSameNames) {
  ctx.assets["red/0"] = std::make_shared<eng::Sprite>();
  ctx.assets["red/1"] = std::make_shared<eng::Sprite>();
  ctx.assets["blue/0"] = std::make_shared<eng::Sprite>();
  ctx.assets["blue/1"] = std::make_shared<eng::Sprite>();
  auto make = [&](const std::string& colour, const char* modeType, const char* extra) {
    return Load(std::string(R"({"parameters": [{"name": "speed", "type": "float"},
      {"name": "mode", "type": ")") +
                modeType + R"(", "default": 4})" + extra + R"(],
      "layers": [{"states": [
        {"name": "idle", "clip": {"length": 1}, "transitions": [
          {"to": "run", "conditions": [{"param": "speed", "mode": "Greater", "threshold": 0.1}]}]},
        {"name": "run", "clip": {"frameRate": 4, "frames": [")" +
                colour + R"(/0", ")" + colour + R"(/1"]}}]}]})");
  };
  auto red = make("red", "float", R"(, {"name": "redOnly", "type": "bool"})");
  auto blue = make("blue", "int", "");
  obj = rt.CreateObject("Hero");
  auto* sr = obj->AddComponent<eng::SpriteRenderer>();
  auto* a = obj->AddComponent<Animator>();
  a->SetController(red);
  a->SetFloat("speed", 3);
  a->SetFloat("mode", 2.5f);
  a->SetBool("redOnly", true);
  Frames(3);  // idle -> run, then 0.25 s into run
  ASSERT_EQ(a->currentStateName(), "run");
  EXPECT_EQ(sr->sprite, ctx.assets["red/1"]);

  a->SetController(blue);
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 3);
  EXPECT_EQ(a->GetInteger("mode"), 4);  // float in red, int in blue: blue's default
  EXPECT_EQ(a->currentStateName(), "run");
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
  Frames(1);
  EXPECT_EQ(sr->sprite, ctx.assets["blue/1"]);

  a->SetController(red);
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 3);
  EXPECT_FALSE(a->GetBool("redOnly"));  // lost while blue ran
  float before = a->normalizedTime();
  a->SetController(red);  // the same one again: nothing restarts
  EXPECT_FLOAT_EQ(a->normalizedTime(), before);

  // A machine without the current state starts its default state.
  a->SetController(Load(R"({"layers": [{"states": [{"name": "stand"}]}]})"));
  EXPECT_EQ(a->currentStateName(), "stand");
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0);
}

TEST_F(AnimatorStates, DisabledOrInactiveAnimatorDoesNotAdvance) {
  Animator* a = MakeAnimator(kHero);
  Frames(2);
  ASSERT_FLOAT_EQ(a->normalizedTime(), 0.25f);

  a->SetEnabled(false);
  a->SetFloat("speed", 3);
  Frames(4);
  EXPECT_EQ(a->currentStateName(), "idle");
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.25f);

  a->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "run");

  obj->SetActive(false);
  Frames(2);
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0);
  obj->SetActive(true);
  Frames(2);
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
}

TEST_F(AnimatorStates, UnscaledAnimatorPlaysWhileTheTimeScaleIsZero) {
  Animator* game = MakeAnimator(kHero, "Game");
  Animator* menu = MakeAnimator(kHero, "PauseMenu");
  menu->updateMode = eng::AnimatorUpdateMode::UnscaledTime;
  menu->speed = 2;  // the animator's speed multiplies the state's
  rt.time().SetTimeScale(0);
  Frames(2);
  EXPECT_FLOAT_EQ(game->normalizedTime(), 0);
  EXPECT_FLOAT_EQ(menu->normalizedTime(), 0.5f);

  rt.time().SetTimeScale(1);
  Frames(2);
  EXPECT_FLOAT_EQ(game->normalizedTime(), 0.25f);
  EXPECT_FLOAT_EQ(menu->normalizedTime(), 1.0f);  // one whole pass of the looping idle
}

}  // namespace
}  // namespace animtest
