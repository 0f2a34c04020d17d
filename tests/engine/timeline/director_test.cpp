/*
 * Plays timelines frame by frame and checks which notifications reach the clips, in what order and
 * for what cause. Probe behaviours append to two global lists, which the fixture empties before
 * each test and the tests empty again to isolate one step. A test adds its clips first, then calls
 * MakeDirector, which finishes the asset, and then Play, which builds the graph with a copy of
 * each behaviour. Time moves on through Runtime::Frame or, in one test, a direct Advance. The
 * first frame after Play evaluates at time 0 without advancing, so n frames of 0.25 s end at (n -
 * 1) * 0.25.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.hpp"
#include "engine/timeline/behaviour_clip.hpp"
#include "engine/timeline/module.hpp"
#include "engine/timeline/playable_director.hpp"
#include "engine/timeline/timeline_system.hpp"

namespace {

using eng::NotifyCause;
using eng::PlayableDirector;
using eng::PlayState;

// Records every notification as "<id>:<what>" into one shared list.
std::vector<std::string> events;
// Play and stop notifications add a cause; create, frame and destroy do not. The list is therefore
// shorter than events, and the two cannot be matched by index.
std::vector<NotifyCause> causes;

// Play copies the whole struct from the clip's template, so fields set on the template before
// Play, such as id or pauseOnLeave, carry over into the instance. The -1 values show that no frame
// has been processed yet.
struct Probe : eng::PlayableBehaviour {
  std::string id = "?";
  int value = 0;
  float lastWeight = -1;
  double lastLocal = -1;
  PlayableDirector* director = nullptr;
  // Pause the director from this clip's stop notification, as a pausing dialog line does.
  bool pauseOnLeave = false;

  // Creation comes before any play or stop, so director is set by the time OnBehaviourPause uses
  // it.
  void OnPlayableCreate(eng::Playable& p) override {
    director = p.GetResolver();
    events.push_back(id + ":create");
  }
  void OnBehaviourPlay(eng::Playable&, const eng::FrameData& f) override {
    events.push_back(id + ":play");
    causes.push_back(f.cause);
  }
  void ProcessFrame(eng::Playable&, const eng::FrameData& f) override {
    events.push_back(id + ":frame");
    lastWeight = f.weight;
    lastLocal = f.time;
  }
  void OnBehaviourPause(eng::Playable&, const eng::FrameData& f) override {
    events.push_back(id + ":stop");
    causes.push_back(f.cause);
    // Reacts only when time has left the clip. Pause and Stop also arrive here as stop
    // notifications, with other causes, and must not make the probe call Pause from inside them.
    if (pauseOnLeave && f.cause == NotifyCause::Time) director->Pause();
  }
  void OnPlayableDestroy(eng::Playable&) override { events.push_back(id + ":destroy"); }
};
using ProbeClip = eng::BehaviourClip<Probe>;

// Returns the template held by the track, not a playing instance. The raw pointer is taken before
// the move, because c is empty afterwards; it stays good as long as the track keeps the clip.
ProbeClip& AddProbe(eng::TrackAsset& t, const std::string& id, double start, double dur) {
  auto c = std::make_unique<ProbeClip>();
  c->behaviour.id = id;
  auto* raw = c.get();
  t.AddClip(start, dur, std::move(c));
  return *raw;
}

// Frames of 0.25 s: exact in binary, so clip edges fall on frame times.
constexpr double kDt = 0.25;

class DirectorTest : public ::testing::Test {
 protected:
  // The type registry is shared by the process, so registration runs once, while Install is needed
  // for every test's new runtime. The event lists are globals and would otherwise carry over from
  // the previous test.
  void SetUp() override {
    static bool registered = false;
    if (!registered) eng::timeline::RegisterTypes(eng::TypeRegistry::Get());
    registered = true;
    eng::timeline::Install(rt);
    asset = std::make_shared<eng::TimelineAsset>();
    track = &asset->AddTrack("Probes");
    events.clear();
    causes.clear();
  }
  // A director that does not play on awake; the test calls Play.
  PlayableDirector* MakeDirector() {
    // Call it after all clips and any authored duration are in place, because it finishes the
    // asset.
    auto* o = rt.CreateObject("Director");
    auto* d = o->AddComponent<PlayableDirector>();
    d->playOnAwake = false;
    d->playableAsset = asset;
    asset->Finish();
    return d;
  }
  // Returns the copy that is playing. The index counts clips in graph order, track by track, and
  // at() throws if there is no such playable, for instance after Stop.
  Probe* Instance(PlayableDirector* d, size_t i) { return d->playables().at(i)->GetBehaviour<Probe>(); }

  eng::Runtime rt{eng::RuntimeOptions{}};
  std::shared_ptr<eng::TimelineAsset> asset;
  eng::TrackAsset* track = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(DirectorTest, TimeEnteringAClipPlaysItThenProcessesFramesWithPositiveWeight) {
  AddProbe(*track, "A", 0.5, 1.0);
  auto* d = MakeDirector();
  d->Play();
  // Play builds the graph but evaluates nothing yet, so the creation is the sole event.
  EXPECT_EQ(events, (Events{"A:create"}));
  EXPECT_EQ(Instance(d, 0)->director, d);  // the resolver is the director

  rt.Frame(kDt);  // first evaluation at 0, nothing inside yet
  rt.Frame(kDt);  // 0.25
  EXPECT_EQ(events, (Events{"A:create"}));
  rt.Frame(kDt);  // 0.5: enters
  EXPECT_EQ(events, (Events{"A:create", "A:play", "A:frame"}));
  EXPECT_EQ(causes.back(), NotifyCause::Time);
  rt.Frame(kDt);  // 0.75
  EXPECT_DOUBLE_EQ(d->time(), 0.75);
  EXPECT_GT(Instance(d, 0)->lastWeight, 0.0f);
  EXPECT_FLOAT_EQ(Instance(d, 0)->lastWeight, 1.0f);
  // Local time counts from the clip's start: 0.75 - 0.5 = 0.25.
  EXPECT_DOUBLE_EQ(Instance(d, 0)->lastLocal, 0.25);
}

TEST_F(DirectorTest, PauseInsideStopsTheClipAndResumeInsidePlaysItAgain) {
  AddProbe(*track, "A", 0.0, 2.0);
  auto* d = MakeDirector();
  d->Play();
  // Three frames bring the time to 0.5, not 0.75, since the first one does not advance.
  rt.RunFrames(3, kDt);  // 0, 0.25, 0.5
  events.clear();
  causes.clear();

  d->Pause();
  EXPECT_EQ(d->state(), PlayState::Paused);
  EXPECT_EQ(events, (Events{"A:stop"}));
  EXPECT_EQ(causes, (std::vector<NotifyCause>{NotifyCause::Pause}));
  d->Pause();  // twice: no second stop
  rt.RunFrames(4, kDt);
  EXPECT_EQ(events, (Events{"A:stop"}));  // no frames while paused
  EXPECT_DOUBLE_EQ(d->time(), 0.5);

  // Resume sends the play notification at once, without waiting for a frame and without processing
  // one. The next frame then advances from 0.5 to 0.75, so the four paused frames have left no
  // jump in time.
  d->Resume();
  EXPECT_EQ(events, (Events{"A:stop", "A:play"}));
  EXPECT_EQ(causes.back(), NotifyCause::Resume);
  rt.Frame(kDt);
  EXPECT_EQ(events, (Events{"A:stop", "A:play", "A:frame"}));
  EXPECT_DOUBLE_EQ(d->time(), 0.75);
}

// Two frames reach 0.25, well before the clip's start at 1.0. Pause and Resume concern only a clip
// the time is inside, so neither a stop nor a play appears.
TEST_F(DirectorTest, PausedOutsideAnyClipResumeNotifiesNothing) {
  AddProbe(*track, "A", 1.0, 1.0);
  auto* d = MakeDirector();
  d->Play();
  rt.RunFrames(2, kDt);
  d->Pause();
  d->Resume();
  EXPECT_EQ(events, (Events{"A:create"}));
}

TEST_F(DirectorTest, TimeLeavingAClipStopsItAndNoFramesFollow) {
  AddProbe(*track, "A", 0.0, 0.5);
  // Keeps the timeline running past the clip. Without it the duration would be 0.5 and the
  // director would stop at that moment, adding a destroy event to the list.
  asset->authoredDuration = 2.0;
  auto* d = MakeDirector();
  d->Play();
  rt.RunFrames(2, kDt);  // 0, 0.25: inside
  EXPECT_EQ(events, (Events{"A:create", "A:play", "A:frame", "A:frame"}));
  rt.Frame(kDt);  // 0.5: the end is exclusive
  EXPECT_EQ(events.back(), "A:stop");
  EXPECT_EQ(causes.back(), NotifyCause::Time);
  const size_t n = events.size();
  rt.RunFrames(3, kDt);
  EXPECT_EQ(events.size(), n);
  EXPECT_EQ(d->state(), PlayState::Playing);
}

TEST_F(DirectorTest, AdjacentClipsHandOverStopBeforePlay) {
  // Also when the next clip comes first in graph order (an earlier track).
  for (bool nextOnEarlierTrack : {false, true}) {
    // Each pass needs its own tracks. Clearing the list destroys the one track points to, so track
    // is set again straight away.
    asset->tracks.clear();
    track = &asset->AddTrack("First");
    auto& other = asset->AddTrack("Second");
    AddProbe(nextOnEarlierTrack ? other : *track, "A", 0.0, 1.0);
    AddProbe(*track, "B", 1.0, 1.0);
    auto* d = MakeDirector();
    d->Play();
    rt.RunFrames(4, kDt);  // up to 0.75
    events.clear();
    rt.Frame(kDt);  // 1.0
    EXPECT_EQ(events, (Events{"A:stop", "B:play", "B:frame"})) << nextOnEarlierTrack;
    // Destruction is carried out during the following frame, so that frame is run here to get rid
    // of the old director before the next pass replaces the tracks it plays.
    rt.Destroy(&d->object());
    rt.Frame(kDt);
  }
}

TEST_F(DirectorTest, ClipsOnSeveralTracksAreNotifiedInTimeOrder) {
  // B on a later track ends before A's neighbour starts; C lies wholly inside one step.
  auto& second = asset->AddTrack("Second");
  // The times are chosen so that the step from 0.75 to 1.0 holds four edges, at 0.76, 0.8, 0.9 and
  // 1.0, spread over two tracks. Going track by track would put A's stop before B's.
  AddProbe(*track, "A", 0.0, 0.8);
  AddProbe(*track, "D", 1.2, 1.0);
  AddProbe(second, "B", 0.0, 0.76);
  AddProbe(second, "C", 0.9, 0.1);
  auto* d = MakeDirector();
  d->Play();
  rt.RunFrames(4, kDt);  // up to 0.75: A and B playing
  events.clear();
  rt.Frame(kDt);  // 1.0: B ends at 0.76, A at 0.8, C crossed at 0.9..1.0
  // C is entered and left within the same step and still gets one processed frame between its play
  // and its stop, so a short clip is not skipped at a low frame rate.
  EXPECT_EQ(events, (Events{"B:stop", "A:stop", "C:play", "C:frame", "C:stop"}));
  events.clear();
  // D starts at 1.2, between two frames, and is entered by the step that ends at 1.25.
  rt.Frame(kDt);  // 1.25
  EXPECT_EQ(events, (Events{"D:play", "D:frame"}));
}

TEST_F(DirectorTest, PauseFromALeavingClipHoldsTimeAtItsEndAndTheNextClipWaitsForResume) {
  // The flag goes on the template before Play, which copies it into the instance.
  AddProbe(*track, "A", 0.0, 1.0).behaviour.pauseOnLeave = true;
  AddProbe(*track, "B", 1.0, 1.0);
  auto* d = MakeDirector();
  d->Play();
  rt.RunFrames(4, kDt);
  events.clear();
  // 0.75 -> 1.1: A stops and pauses the director; B must not start meanwhile.
  d->Advance(0.35);
  EXPECT_EQ(events, (Events{"A:stop"}));
  EXPECT_EQ(d->state(), PlayState::Paused);
  EXPECT_DOUBLE_EQ(d->time(), 1.0);
  rt.RunFrames(3, kDt);
  EXPECT_EQ(events, (Events{"A:stop"}));

  // A's end is exclusive and B's start inclusive, so a time of exactly 1.0 lies inside B. B begins
  // with the cause Resume, since it was not passing time that entered it.
  d->Resume();  // resumes inside B
  EXPECT_EQ(events, (Events{"A:stop", "B:play"}));
  EXPECT_EQ(causes.back(), NotifyCause::Resume);
}

TEST_F(DirectorTest, ARealTimeTimerArmedByAStopResumesThePausedDirector) {
  // The dialog pattern: each stop arms a one-shot real-time timer that resumes the director.
  struct Resumer : Probe {
    eng::Runtime* rt = nullptr;
    // The base version runs first, so the stop is still recorded. The timer's lambda copies the
    // director pointer and not this, so it does not depend on the behaviour instance still
    // existing two seconds later.
    void OnBehaviourPause(eng::Playable& p, const eng::FrameData& f) override {
      Probe::OnBehaviourPause(p, f);
      PlayableDirector* d = director;
      rt->scheduler().After(2.0, [d] { d->Resume(); });
    }
  };
  auto c = std::make_unique<eng::BehaviourClip<Resumer>>();
  c->behaviour.id = "A";
  c->behaviour.rt = &rt;
  track->AddClip(0.0, 10.0, std::move(c));
  auto* d = MakeDirector();
  d->Play();
  rt.RunFrames(2, kDt);
  rt.time().SetTimeScale(0);  // the timer counts real time regardless
  d->Pause();
  events.clear();
  // Seven frames make 1.75 s, just short of the 2 s timer; the eighth reaches it exactly.
  rt.RunFrames(7, kDt);  // 1.75 s
  EXPECT_EQ(d->state(), PlayState::Paused);
  rt.Frame(kDt);  // 2.0 s: the timer fires in the routine phase
  EXPECT_EQ(d->state(), PlayState::Playing);
  EXPECT_EQ(events, (Events{"A:play"}));
  // Resuming sent the play alone, and the clip is first processed in the frame after it. The time
  // scale is still 0 here, so a clip gets its frame even when game time does not move.
  rt.Frame(kDt);
  EXPECT_EQ(events, (Events{"A:play", "A:frame"}));
}

TEST_F(DirectorTest, StopInsideAClipStopsItThenTearsTheGraphDown) {
  AddProbe(*track, "A", 0.0, 2.0);
  AddProbe(*track, "B", 3.0, 1.0);
  auto* d = MakeDirector();
  d->Play();
  rt.RunFrames(2, kDt);
  events.clear();
  causes.clear();
  d->Stop();
  // B was never entered, so it gets a destroy without a stop. All stops come before the teardown,
  // and causes holds a single entry for the same reason.
  EXPECT_EQ(events, (Events{"A:stop", "A:destroy", "B:destroy"}));
  EXPECT_EQ(causes, (std::vector<NotifyCause>{NotifyCause::Stop}));
  EXPECT_EQ(d->state(), PlayState::Stopped);
  EXPECT_DOUBLE_EQ(d->time(), 0.0);
  EXPECT_TRUE(d->playables().empty());
  rt.RunFrames(3, kDt);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(DirectorTest, EachPlayCopiesTheTemplateBehaviour) {
  auto& clip = AddProbe(*track, "A", 0.0, 1.0);
  clip.behaviour.value = 7;
  auto* d = MakeDirector();
  d->Play();
  Probe* first = Instance(d, 0);
  EXPECT_NE(first, &clip.behaviour);
  EXPECT_EQ(first->value, 7);
  // Changes the playing copy to show that the template keeps its values.
  first->value = 99;
  first->id = "changed";
  EXPECT_EQ(clip.behaviour.value, 7);
  EXPECT_EQ(clip.behaviour.id, "A");

  d->Stop();
  // Stop has emptied the graph that first belonged to, so the instance is looked up again after
  // the new Play.
  d->Play();  // a new playing starts from the authored values again
  EXPECT_EQ(Instance(d, 0)->value, 7);
  EXPECT_EQ(Instance(d, 0)->id, "A");
}

TEST_F(DirectorTest, ReachingTheEndStopsOrHolds) {
  AddProbe(*track, "A", 0.0, 1.0);
  auto* d = MakeDirector();
  d->Play();
  rt.RunFrames(4, kDt);
  events.clear();
  // Leaving the last clip and reaching the end fall in the same step: the clip is stopped by time
  // first, and the graph is torn down after it.
  rt.Frame(kDt);  // 1.0 = duration
  EXPECT_EQ(events, (Events{"A:stop", "A:destroy"}));
  EXPECT_EQ(d->state(), PlayState::Stopped);

  d->extrapolationMode = eng::DirectorWrapMode::Hold;
  d->Play();
  // Eight frames would reach 1.75, but with Hold the time stays at the duration of 1.0 and the
  // director still counts as playing.
  rt.RunFrames(8, kDt);
  EXPECT_EQ(d->state(), PlayState::Playing);
  EXPECT_DOUBLE_EQ(d->time(), 1.0);
}

TEST_F(DirectorTest, GameTimeStandsStillAtScaleZeroUnscaledRunsOn) {
  struct Case {
    eng::DirectorUpdateMode mode;
    float scale;
    // Four of the five frames advance, so the result is 4 * 0.25 * scale for GameTime: 1.0, 0.5
    // and 0. UnscaledGameTime ignores the scale and gives 1.0, and Manual does not move with
    // frames at all.
    double expected;  // after 5 frames of 0.25 s (the first only evaluates)
  };
  for (Case c :
       {Case{eng::DirectorUpdateMode::GameTime, 1.0f, 1.0}, Case{eng::DirectorUpdateMode::GameTime, 0.5f, 0.5},
        Case{eng::DirectorUpdateMode::GameTime, 0.0f, 0.0}, Case{eng::DirectorUpdateMode::UnscaledGameTime, 0.0f, 1.0},
        Case{eng::DirectorUpdateMode::Manual, 1.0f, 0.0}}) {
    // There are no clips to give the timeline a length, so one is authored that is far longer than
    // the frames run here; otherwise reaching the end would interfere.
    asset->authoredDuration = 10;
    auto* d = MakeDirector();
    d->timeUpdateMode = c.mode;
    rt.time().SetTimeScale(c.scale);
    d->Play();
    rt.RunFrames(5, kDt);
    EXPECT_DOUBLE_EQ(d->time(), c.expected) << "mode " << int(c.mode) << " scale " << c.scale;
    rt.Destroy(&d->object());
    rt.Frame(kDt);
  }
}

TEST_F(DirectorTest, DisablingStopsWithNotificationsDestroyingOnlyTearsDown) {
  AddProbe(*track, "A", 0.0, 5.0);
  auto* d = MakeDirector();
  d->Play();
  rt.Frame(kDt);
  events.clear();
  // Disabling acts at once, as Stop does, and also takes the director off the system's list.
  d->SetEnabled(false);
  EXPECT_EQ(events, (Events{"A:stop", "A:destroy"}));
  EXPECT_EQ(rt.Get<eng::TimelineSystem>()->directorCount(), 0u);

  d->SetEnabled(true);
  // Enabling alone does not start it again here, because playOnAwake is false.
  d->Play();
  rt.Frame(kDt);
  events.clear();
  rt.Destroy(&d->object());
  rt.Frame(kDt);  // still evaluated this frame; the destroy flush sends no stop
  EXPECT_EQ(events, (Events{"A:frame", "A:destroy"}));
}

TEST_F(DirectorTest, SceneDirectorIsFoundAmongActiveObjectsAndPlaysOnAwake) {
  AddProbe(*track, "A", 0.0, 1.0);
  asset->Finish();
  // A local copy lets the builder lambda share ownership of the asset without capturing the
  // fixture.
  auto tl = asset;
  rt.scenes().RegisterBuilder("T", [tl](eng::Runtime& r, eng::Scene&) {
    // Created first and left inactive, so a search that did not skip inactive objects would find
    // this one instead of Story.
    auto* hidden = r.CreateObject("Hidden");
    hidden->SetActive(false);
    hidden->AddComponent<PlayableDirector>();
    auto* o = r.CreateObject("Story");
    // Switched off before the component is added, so the director does not wake until its asset
    // has been assigned.
    o->SetActive(false);
    o->AddComponent<PlayableDirector>()->playableAsset = tl;
    o->SetActive(true);  // creation now, with the asset set: plays on awake
  });
  ASSERT_TRUE(rt.scenes().LoadSceneNow("T"));
  auto* d = rt.FindObjectOfType<PlayableDirector>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->name(), "Story");
  EXPECT_EQ(d->state(), PlayState::Playing);
  // The first frame evaluates at time 0, which is already inside A, so play and frame come
  // together.
  rt.Frame(kDt);
  EXPECT_EQ(events, (Events{"A:create", "A:play", "A:frame"}));
}

}  // namespace
