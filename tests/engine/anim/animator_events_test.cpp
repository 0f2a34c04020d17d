// Animation events: when they fire, how often, with which argument, and to whom.
#include "anim_fixture.hpp"

namespace animtest {
namespace {

using eng::Animator;

// The empty subclass gives these tests a suite name of their own on the shared set-up.
class AnimatorEvents : public AnimFixture {};

TEST_F(AnimatorEvents, FiresAtItsTimeOncePerPassAcrossLoopWraps) {
  Animator* a = MakeAnimator(R"({"layers": [{"states": [{"name": "run", "clip":
    {"length": 0.5, "events": [{"time": 0.25, "function": "SetDustFX"}]}}]}]})");
  // MakeAnimator leaves the new object in obj, and the receiver has to sit on that same object to
  // get the events.
  auto* r = obj->AddComponent<Receiver>();
  Frames(1);
  EXPECT_TRUE(r->dustAt.empty());
  Frames(9);  // 1.25 s: passes at 0.25, 0.75, 1.25
  EXPECT_EQ(r->dustAt, (std::vector<double>{0.25, 0.75, 1.25}));
  (void)a;
}

TEST_F(AnimatorEvents, EventsAtTheStartAndTheEndOfALoopBothFireEachPass) {
  MakeAnimator(R"({"layers": [{"states": [{"name": "run", "clip": {"length": 0.25, "events": [
    {"time": 0, "function": "TakeInt", "int": 0}, {"time": 0.25, "function": "TakeInt", "int": 1}]}}]}]})");
  auto* r = obj->AddComponent<Receiver>();
  Frames(4);  // 0.5 s: start 0, end 0.25 = start of pass 2, end 0.5 = start of pass 3
  // Two whole passes give 0, 1, 0, 1, and the last 0 opens a third pass exactly at 0.5 s. At each
  // border the old pass's end event comes before the new pass's start event.
  EXPECT_EQ(r->ints, (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST_F(AnimatorEvents, ALongFrameFiresEveryPassItJumpsOver) {
  MakeAnimator(R"({"layers": [{"states": [{"name": "blink", "clip":
    {"length": 0.1, "events": [{"time": 0.05, "function": "SetDustFX"}]}}]}]})");
  auto* r = obj->AddComponent<Receiver>();
  // Covers the events at 0.05, 0.15 and 0.25 s. They lie in the middle of their passes, so
  // rounding at the borders cannot change the count.
  rt.Frame(0.3);
  EXPECT_EQ(r->dustAt.size(), 3u);
  rt.Frame(0.3);
  EXPECT_EQ(r->dustAt.size(), 6u);
}

TEST_F(AnimatorEvents, ReachesEveryEnabledRegisteredComponentWithItsArgument) {
  Animator* a = MakeAnimator(R"({"layers": [{"states": [
    {"name": "wait", "clip": {"length": 1}},
    {"name": "once", "clip": {"length": 0.25, "loop": false, "events": [
      {"time": 0, "function": "TakeInt", "int": 7},
      {"time": 0.125, "function": "SetDustFX"},
      {"time": 0.25, "function": "TakeFloat", "float": 1.5},
      {"time": 0.25, "function": "TakeString", "string": "hi"}]}}]}]})");
  auto* r = obj->AddComponent<Receiver>();
  auto* off = obj->AddComponent<Receiver>();
  // Same class and same object as r, so being disabled is the only reason it gets nothing.
  off->SetEnabled(false);
  auto* other = obj->AddComponent<OtherReceiver>();
  auto* bystander = obj->AddComponent<Bystander>();

  Frames(2);
  EXPECT_TRUE(r->ints.empty());  // not in "once" yet
  a->Play("once");
  // Eight frames are 1 s, four times the clip's length, so an event repeated while the clip is
  // held at its end would show up.
  Frames(8);  // the clip does not loop: each event once
  EXPECT_EQ(r->ints, std::vector<int>{7});
  EXPECT_EQ(r->dustAt.size(), 1u);
  EXPECT_EQ(r->floats, std::vector<float>{1.5f});
  EXPECT_EQ(r->strings, std::vector<std::string>{"hi"});
  EXPECT_EQ(other->dust, 1);
  EXPECT_EQ(bystander->dust, 0);
  EXPECT_TRUE(off->ints.empty() && off->dustAt.empty());

  a->Play("once");  // playing it again is a new pass
  Frames(1);
  EXPECT_EQ(r->ints, (std::vector<int>{7, 7}));
}

TEST_F(AnimatorEvents, StateEnteredByATransitionFiresItsStartEventInTheSameFrame) {
  Animator* a = MakeAnimator(R"({"parameters": [{"name": "collect", "type": "trigger"}],
    "layers": [{"states": [
      {"name": "idle", "clip": {"length": 1}, "transitions": [
        {"to": "collect", "conditions": [{"param": "collect", "mode": "If"}]}]},
      {"name": "collect", "clip": {"length": 0.25, "loop": false,
        "events": [{"time": 0, "function": "SetDustFX"}, {"time": 0.25, "function": "Finish"}]}}]}]})");
  auto* r = obj->AddComponent<Receiver>();
  Frames(1);
  a->SetTrigger("collect");
  Frames(1);
  // The trigger is taken in the second frame, at 0.25 s; a start event delayed by one frame would
  // have recorded 0.375.
  EXPECT_EQ(r->dustAt, std::vector<double>{0.25});

  // The clip's last event destroys the object; the system carries on without it.
  eng::Handle<eng::Object> h(obj);
  // Takes the clip to its end, where Finish destroys the object. obj dangles from then on, so the
  // test asks the handle instead.
  Frames(2);
  EXPECT_FALSE(h);
  Frames(2);
  EXPECT_EQ(rt.Get<eng::AnimationSystem>()->animatorCount(), 0u);
}

// An event that swaps the animator's controller ends the old clip's pass there.
struct Swapper : eng::Component {
  // Set by the test before the first frame runs.
  std::shared_ptr<eng::AnimatorController> next;
  // Called while the animator is still delivering the old clip's events, so the controller changes
  // in the middle of that pass.
  void Swap() { GetComponent<Animator>()->SetController(next); }
};

TEST_F(AnimatorEvents, ControllerSwappedByAnEventStopsTheRestOfThePass) {
  // Registrations outlast a single test, so the flag keeps this to one when the test is repeated
  // in the same process.
  static bool registered = false;
  if (!registered) {
    eng::AnimationEvents::Register<Swapper>("Swap", &Swapper::Swap);
    registered = true;
  }
  // Both events are due at 0.125 s and Swap is listed first, so only the swap can be what silences
  // SetDustFX.
  Animator* a = MakeAnimator(R"({"layers": [{"states": [{"name": "red", "clip": {"length": 0.5, "events": [
    {"time": 0.125, "function": "Swap"}, {"time": 0.125, "function": "SetDustFX"}]}}]}]})");
  auto* s = obj->AddComponent<Swapper>();
  auto* r = obj->AddComponent<Receiver>();
  s->next = Load(R"({"layers": [{"states": [{"name": "blue", "clip": {"length": 0.5}}]}]})");
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "blue");
  EXPECT_TRUE(r->dustAt.empty());
  Frames(1);
  // The new state began at zero in the swap's frame: 0.125 s of 0.5 s is 0.25. Time carried over
  // from the old clip would give 0.5.
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.25f);
}

TEST_F(AnimatorEvents, EventWithoutAReceiverIsLoggedOnce) {
  MakeAnimator(R"({"layers": [{"states": [{"name": "run", "clip":
    {"length": 0.25, "events": [{"time": 0.125, "function": "Nobody"}]}}]}]})");
  // Four passes of 0.25 s, so the event comes due four times for a single message.
  Frames(8);
  EXPECT_EQ(rt.log().Count("no component takes the event \"Nobody\""), 1u);
}

}  // namespace
}  // namespace animtest
