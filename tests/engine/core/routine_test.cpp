/*
 * Coroutines are started on a component and the runtime is stepped frame by frame to pin down when
 * each kind of wait resumes. The routines write to lists, flags or counters passed in by
 * reference, and the tests read these between frames. A routine runs up to its first wait inside
 * StartCoroutine; after that the frames resume it, according to scaled time, real time, physics
 * steps or a predicate. Its life is tied to the component that started it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime.hpp"

namespace {

struct Host : eng::Component {};

class Routines : public ::testing::Test {
 protected:
  Host* host = nullptr;
  // Declared before rt and therefore destroyed after it, so a routine still suspended at teardown
  // does not outlive the list it refers to.
  std::vector<std::string> log;
  void SetUp() override { host = rt.CreateObject("host")->AddComponent<Host>(); }
  eng::Runtime rt;
};

TEST_F(Routines, FirstStepRunsInsideStart) {
  // State comes in as parameters, not captures: a coroutine keeps its parameters in its own frame,
  // whereas captures live in the lambda object and are lost with it.
  auto r = [](std::vector<std::string>& l) -> eng::Routine {
    l.push_back("a");
    co_await eng::NextFrame();
    l.push_back("b");
  };
  host->StartCoroutine(r(log));
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  rt.Frame(0.001);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Routines, NextFrameStartedInFrameResumesNextFrame) {
  struct Starter : eng::Component {
    // Has no initial value and is dereferenced in Update, so it must be set before the first frame
    // runs.
    std::vector<uint64_t>* frames;
    bool started = false;
    void Update() override {
      if (started) return;
      started = true;
      StartCoroutine(Body(*frames, runtime()));
    }
    static eng::Routine Body(std::vector<uint64_t>& f, eng::Runtime& r) {
      f.push_back(r.time().frameCount());
      co_await eng::NextFrame();
      f.push_back(r.time().frameCount());
    }
  };
  std::vector<uint64_t> frames;
  rt.CreateObject("s")->AddComponent<Starter>()->frames = &frames;
  // The third frame would expose an extra resumption, as the size must stay at 2. The ASSERT
  // guards the indexing that follows.
  rt.RunFrames(3, 0.001);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(Routines, GameSecondsStopWithTimeScaleZeroRealSecondsDoNot) {
  bool game = false, real = false;
  auto g = [](bool& f) -> eng::Routine {
    co_await eng::WaitForSeconds(0.5);
    f = true;
  };
  auto r = [](bool& f) -> eng::Routine {
    co_await eng::WaitForSecondsRealtime(0.21);
    f = true;
  };
  host->StartCoroutine(g(game));
  host->StartCoroutine(r(real));
  rt.time().SetTimeScale(0);
  // 0.3 s of real time passes the 0.21 s wait, while the 0.5 s game wait makes no progress.
  rt.RunFrames(30, 0.01);  // 0.3 s real, no game time
  EXPECT_TRUE(real);
  EXPECT_FALSE(game);
  rt.time().SetTimeScale(1);
  // 49 frames give 0.49 s of game time, just short of 0.5; two more give 0.51. Stepping over the
  // limit avoids depending on how a sum of exactly 0.50 rounds.
  rt.RunFrames(49, 0.01);
  EXPECT_FALSE(game);
  rt.RunFrames(2, 0.01);
  EXPECT_TRUE(game);
}

TEST_F(Routines, FixedUpdateWaitCountsPhysicsSteps) {
  int steps = 0;
  auto r = [](int& n) -> eng::Routine {
    for (;;) {
      co_await eng::WaitForFixedUpdate();
      ++n;
    }
  };
  host->StartCoroutine(r(steps));
  rt.RunFrames(10, 0.02);  // 10 steps
  EXPECT_EQ(steps, 10);
  // With the time scale at zero no physics steps happen, so ten more frames leave the count at 10.
  rt.time().SetTimeScale(0);
  rt.RunFrames(10, 0.02);
  EXPECT_EQ(steps, 10);
}

// Wherever a routine starts waiting for a step (outside a frame, in a per-step call, in a
// per-frame call, from a routine resumed by a step), the next step's end resumes it, also
// after frames with no step at all.
TEST_F(Routines, EveryFixedUpdateWaitEndsAtTheNextStep) {
  std::vector<std::string> seen;
  auto wait = [](eng::Runtime& rt, std::vector<std::string>& s, std::string id) -> eng::Routine {
    co_await eng::WaitForFixedUpdate();
    s.push_back(id + "@" + std::to_string(rt.scheduler().physicsSteps()));
  };
  struct Starter : eng::Component {
    // Each action is dropped after one call, so it starts its routine in a single step or frame.
    std::function<void()> fixed, update;
    void FixedUpdate() override {
      if (fixed) fixed();
      fixed = nullptr;
    }
    void Update() override {
      if (update) update();
      update = nullptr;
    }
  };
  auto* starter = rt.CreateObject("s")->AddComponent<Starter>();
  rt.RunFrames(3, 0.001);  // no step yet
  host->StartCoroutine(wait(rt, seen, "outside"));
  // Together with the three frames before, 0.008 s has passed, which is less than one 0.02 s step,
  // so the wait must still be pending.
  rt.RunFrames(5, 0.001);
  EXPECT_TRUE(seen.empty());
  starter->fixed = [&] { host->StartCoroutine(wait(rt, seen, "fixed")); };
  starter->update = [&] { host->StartCoroutine(wait(rt, seen, "update")); };
  // The wait lambda is passed by value, so the coroutine frame holds its own copy for use after
  // the suspension.
  auto chain = [](eng::Runtime& rt, std::vector<std::string>& s, decltype(wait) w, Host* h) -> eng::Routine {
    co_await eng::WaitForFixedUpdate();
    s.push_back("chain@" + std::to_string(rt.scheduler().physicsSteps()));
    h->StartCoroutine(w(rt, s, "chained"));
  };
  host->StartCoroutine(chain(rt, seen, wait, host));
  rt.Frame(0.02);  // step 1
  // "fixed" began waiting during step 1 and is released at the end of that same step. "chained"
  // starts while step 1 is releasing its waiters and "update" after the step, so both belong to
  // step 2.
  EXPECT_EQ(seen, (std::vector<std::string>{"outside@1", "chain@1", "fixed@1"}));
  rt.RunFrames(4, 0.001);
  rt.Frame(0.02);  // step 2
  EXPECT_EQ(seen, (std::vector<std::string>{"outside@1", "chain@1", "fixed@1", "chained@2", "update@2"}));
}

TEST_F(Routines, EndOfFrameAndPredicate) {
  std::vector<std::string> seen;
  bool flag = false;
  struct Late : eng::Component {
    std::vector<std::string>* seen;
    void LateUpdate() override { seen->push_back("late"); }
  };
  rt.CreateObject("l")->AddComponent<Late>()->seen = &seen;
  auto eof = [](std::vector<std::string>& s) -> eng::Routine {
    co_await eng::WaitForEndOfFrame();
    s.push_back("eof");
  };
  auto pred = [](std::vector<std::string>& s, bool& f) -> eng::Routine {
    co_await eng::WaitUntil([&f] { return f; });
    s.push_back("pred");
  };
  host->StartCoroutine(eof(seen));
  host->StartCoroutine(pred(seen, flag));
  rt.Frame(0.001);
  EXPECT_EQ(seen, (std::vector<std::string>{"late", "eof"}));
  flag = true;
  rt.Frame(0.001);
  // The predicate is tested ahead of LateUpdate, so "pred" comes before the second "late". The
  // end-of-frame routine has finished and adds nothing more.
  EXPECT_EQ(seen, (std::vector<std::string>{"late", "eof", "pred", "late"}));
}

TEST_F(Routines, EndsWithItsOwnerAndWithStopAll) {
  int ticks = 0;
  auto r = [](int& n) -> eng::Routine {
    for (;;) {
      ++n;
      co_await eng::NextFrame();
    }
  };
  host->StartCoroutine(r(ticks));
  rt.RunFrames(3, 0.001);
  // One tick inside StartCoroutine plus one for each of three frames.
  EXPECT_EQ(ticks, 4);
  rt.Destroy(&host->object());
  rt.RunFrames(3, 0.001);
  EXPECT_EQ(ticks, 5);  // the frame of the destroy still ran it
  EXPECT_EQ(rt.scheduler().RunningCount(), 0u);

  // The first host went with its object, so its pointer must not be used again; the
  // StopAllCoroutines check needs a new owner.
  auto* other = rt.CreateObject("o")->AddComponent<Host>();
  int t2 = 0;
  other->StartCoroutine(r(t2));
  other->StopAllCoroutines();
  rt.RunFrames(2, 0.001);
  EXPECT_EQ(t2, 1);
}

TEST_F(Routines, AwaitingAChildRoutine) {
  std::vector<std::string> seen;
  auto child = [](std::vector<std::string>& s) -> eng::Routine {
    s.push_back("child1");
    co_await eng::NextFrame();
    s.push_back("child2");
  };
  auto instant = [](std::vector<std::string>& s) -> eng::Routine {
    s.push_back("instant");
    co_return;
  };
  // This lambda captures the two child lambdas by reference and uses one after a suspension point,
  // so it and they must stay in scope until the routine ends.
  auto parent = [&](std::vector<std::string>& s) -> eng::Routine {
    co_await instant(s);
    s.push_back("after-instant");
    co_await child(s);
    s.push_back("parent-end");
  };
  host->StartCoroutine(parent(seen));
  EXPECT_EQ(seen, (std::vector<std::string>{"instant", "after-instant", "child1"}));
  rt.Frame(0.001);
  // The parent goes on in the same frame in which its child ends; awaiting a routine costs no
  // extra frame.
  EXPECT_EQ(seen, (std::vector<std::string>{"instant", "after-instant", "child1", "child2", "parent-end"}));
  rt.Frame(0.001);
  EXPECT_EQ(rt.scheduler().RunningCount(), 0u);
}

TEST_F(Routines, RealTimeTimerRunsOnceOnMainThreadPhase) {
  int fired = 0;
  rt.scheduler().After(2.0, [&] { ++fired; });
  rt.time().SetTimeScale(0);
  // 119 frames are about 1.98 s, still under 2 s; three more reach about 2.03 s. The zero time
  // scale shows that the timer follows real time.
  rt.RunFrames(119, 1.0 / 60);
  EXPECT_EQ(fired, 0);
  rt.RunFrames(3, 1.0 / 60);
  EXPECT_EQ(fired, 1);
  // Another 3.3 s is longer than the delay, so a repeating timer would fire again here.
  rt.RunFrames(200, 1.0 / 60);
  EXPECT_EQ(fired, 1);
}

TEST_F(Routines, ExceptionInRoutineIsLoggedNotFatal) {
  rt.log().SetQuiet(true);
  auto bad = []() -> eng::Routine {
    // Waiting first makes the exception leave from a resume inside a frame and not from
    // StartCoroutine.
    co_await eng::NextFrame();
    throw std::runtime_error("boom");
  };
  host->StartCoroutine(bad());
  rt.RunFrames(2, 0.001);
  EXPECT_TRUE(rt.log().Contains("boom"));
}

}  // namespace
