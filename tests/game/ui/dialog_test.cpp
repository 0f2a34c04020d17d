/*
 * Checks how dialog lines on a timeline reveal their text, hold the story, let it go on and close.
 * A test describes its lines as Line records, Timeline() turns them into clips on one DialogTrack,
 * and Start() loads a level whose interface plays the result. Run() then steps time, and the test
 * looks at the panel, the director's state, pending timers and the log. Start has to come before
 * director, panel() or gm() is used, since loading the level is what provides them.
 */
#include <gtest/gtest.h>

#include "engine/core/scheduler.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/timeline/playable_director.hpp"
#include "engine/timeline/timeline_asset.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/ui/dialog_clip.hpp"
#include "game/ui/dialog_track.hpp"
#include "tests/game/ui/ui_scene.hpp"

namespace dichroma::test {
namespace {

struct Line {
  double start, length;  // clip placement, director seconds
  std::string content;
  bool requirePause = false;
  double duration = 1;  // reveal time
};

std::shared_ptr<eng::TimelineAsset> Timeline(const std::vector<Line>& lines, double length = 20) {
  auto tl = std::make_shared<eng::TimelineAsset>();
  auto& track = tl->AddTrack<DialogTrack>("Dialog");
  for (const Line& l : lines) {
    auto clip = std::make_unique<DialogClip>();
    clip->DialogBehaviour.Name = "Mira";
    clip->DialogBehaviour.Content = l.content;
    clip->DialogBehaviour.FontSize = 40;
    clip->DialogBehaviour.requirePause = l.requirePause;
    // The reveal time is separate from the clip's length: a 5 s clip with a reveal of 4 shows its
    // whole line before it ends.
    clip->DialogBehaviour.duration = l.duration;
    track.AddClip(l.start, l.length, std::move(clip));
  }
  // The timeline runs on to this length after its last clip, so a test can watch what a finished
  // line leaves behind while the director is still playing.
  tl->authoredDuration = length;
  tl->Finish();
  return tl;
}

class DialogTest : public ::testing::Test {
 protected:
  GameRuntime g;
  eng::Runtime& rt = g.rt;
  // Null until Start has loaded the level.
  eng::PlayableDirector* director = nullptr;

  // With the (frozen) character and the screen's two halves in place.
  bool character = false;

  void SetUp() override {
    ResetGameStatics();
    PlayerMovement::ResetColourFlag();
    WriteLevelContent(g, character);
  }
  // A level whose interface starts this timeline; the first frame evaluates time 0.
  void Start(std::shared_ptr<eng::TimelineAsset> tl) {
    // tl is captured by value, so the registered builder shares ownership of the timeline and does
    // not depend on Start's parameter.
    g.AddScene("L_1", [tl](eng::Runtime& r, eng::Scene&) {
      BuildLevel(r);
      // the halves as the interface lays them out: switch on the left, jump on the right
      for (auto [name, x] : {std::pair{"UIManager/switch", 0.0f}, std::pair{"UIManager/jump", 1.0f}}) {
        auto* rect = r.Find(name)->GetComponent<eng::UIRect>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {x, 0};
        rect->anchoredPosition = {0, 0};
      }
      auto* d = r.CreateObject("Director")->AddComponent<eng::PlayableDirector>();
      // Left off so that the interface, not the director itself, has to start the timeline.
      d->playOnAwake = false;
      d->playableAsset = tl;
    });
    // A failure here returns from Start alone; the calling test goes on with director still null.
    ASSERT_TRUE(rt.scenes().LoadSceneNow("L_1"));
    director = rt.FindObjectOfType<eng::PlayableDirector>();
    // Drops what loading logged, so later counts of log lines begin with the first frame.
    rt.log().ClearRecent();
    // Whatever its dt, this frame lands on time 0, so a Run(1.0) after it puts the director at 1.0
    // s.
    rt.Frame(0.25);
  }
  DialogPanel* panel() { return UIManager::Instance()->DialogPanel.Get(); }
  // A line holds the story and asks for a tap.
  bool Waiting() { return director->state() == eng::PlayState::Paused && panel()->waitTipShown(); }
  GameManager* gm() { return GameManager::Instance(); }
  // Frames of `dt` real seconds (game time too while the time scale is 1).
  void Run(double seconds, double dt = 0.25) {
    // The slack keeps rounding from adding a frame: ten steps of 0.1 sum to just under 1.0 and
    // would otherwise ask for an eleventh. A length that is no multiple of dt is rounded up, so
    // Run(1.1) makes five frames of 0.25.
    for (double t = 0; t < seconds - 1e-9; t += dt) rt.Frame(dt);
  }
};

TEST_F(DialogTest, InterfaceStartsTheTimelineAndTheLineRevealsByUtf16Units) {
  // Ten characters over a 4 s reveal: at progress p the panel shows floor(1 + 10p) of them, up to
  // all ten.
  Start(Timeline({{0, 5, "一二三四五六七八九十", false, 4}}));
  ASSERT_EQ(director->state(), eng::PlayState::Playing);
  ASSERT_TRUE(panel());
  EXPECT_TRUE(panel()->boxShown());
  EXPECT_FALSE(panel()->waitTipShown());
  EXPECT_EQ(panel()->shownName(), "Mira");
  EXPECT_EQ(panel()->shownContent(), "一");  // p = 0: one character

  Run(1.0);  // p = 0.25: floor(1 + 2.5) = 3
  EXPECT_EQ(panel()->shownContent(), "一二三");
  EXPECT_TRUE(rt.log().Contains("进度:0.25"));
  // The director is at 3.5 s: floor(1 + 8.75) = 9, so the last character is still held back.
  Run(2.5);  // p = 0.875: 9
  EXPECT_EQ(panel()->shownContent(), "一二三四五六七八九");
  // At 3.75 s floor(1 + 9.375) = 10, so the line is whole a little before the reveal time is up.
  Run(0.25);  // p = 0.9375: all
  EXPECT_EQ(panel()->shownContent(), "一二三四五六七八九十");
  Run(0.5);  // p > 1 stays whole
  EXPECT_EQ(panel()->shownContent(), "一二三四五六七八九十");

  // one play notification, one progress line per processed frame (18 frames of 0.25 s)
  EXPECT_EQ(rt.log().Count("开始"), 1u);
  // One frame from Start plus 4 + 10 + 1 + 2 from the runs. The last is at 4.25 s, still inside
  // the 5 s clip, so all 18 are processed.
  EXPECT_EQ(rt.log().Count("进度:"), 18u);
}

TEST(DialogReveal, CountsUtf16UnitsAndClampsAtTheEnds) {
  // The Chinese character takes three bytes in UTF-8 but counts as one unit, so the length is
  // neither bytes nor, with the emoji below, whole characters.
  EXPECT_EQ(DialogPanel::Utf16Length("ab中"), 3);
  EXPECT_EQ(DialogPanel::Utf16Length("a😀"), 3);       // outside the BMP: a surrogate pair
  EXPECT_EQ(DialogPanel::FirstUnits("a😀b", 2), "a");  // half a pair is not shown
  EXPECT_EQ(DialogPanel::FirstUnits("a😀b", 3), "a😀");
  EXPECT_EQ(DialogPanel::FirstUnits("中文", 0), "");
  EXPECT_EQ(DialogPanel::FirstUnits("中文", 9), "中文");
}

TEST_F(DialogTest, EmptyContentShowsNothingAtAnyProgress) {
  Start(Timeline({{0, 5, "", false, 2}}));
  EXPECT_EQ(panel()->shownContent(), "");
  Run(1.0);
  EXPECT_EQ(panel()->shownContent(), "");
  // The rule floor(1 + length * p) asks for one unit even of an empty line, so the count has to
  // stop at the line's length, here with p far beyond 1 as well.
  panel()->Show(7.5);
  EXPECT_EQ(panel()->shownContent(), "");
}

TEST_F(DialogTest, PausingClipWaitsForATapWithoutATimer) {
  // The gap from 1 s to 3 s keeps the second line out of the way while the first one's pause is
  // checked.
  Start(Timeline({{0, 1, "停一下", true}, {3, 1, "然后", false}}));
  Run(1.0);
  EXPECT_EQ(gm()->gameState, GameManager::GameState::DialogWait);
  EXPECT_EQ(director->state(), eng::PlayState::Paused);
  // ResumeTimeline takes no argument, so the manager has to remember which director it should play
  // again.
  EXPECT_EQ(gm()->CurrentDirector.Get(), director);
  EXPECT_TRUE(panel()->boxShown());
  EXPECT_TRUE(panel()->waitTipShown());
  // A line that does not ask for a pause leaves one timer behind at its end; a pausing line must
  // leave none, or the story would go on without the tap.
  EXPECT_EQ(rt.scheduler().PendingTimers(), 0u);
  EXPECT_EQ(panel()->shownContent(), "停一下");

  Run(5.0);  // nothing resumes it by itself
  EXPECT_EQ(director->state(), eng::PlayState::Paused);
  gm()->ResumeTimeline();  // what a tap does
  EXPECT_EQ(director->state(), eng::PlayState::Playing);
  EXPECT_FALSE(panel()->waitTipShown());
}

TEST_F(DialogTest, NonPausingClipKeepsTheLineAndResumesAPausedTimelineAfterTwoSeconds) {
  Start(Timeline({{0, 1, "你好", false}}));
  Run(1.0);  // the clip ended
  EXPECT_TRUE(panel()->boxShown());
  EXPECT_EQ(panel()->shownContent(), "你好");
  EXPECT_EQ(rt.scheduler().PendingTimers(), 1u);

  // No dialog line asked for this pause, yet the tip shows all the same.
  gm()->PauseTimeline(director);  // paused by something else meanwhile
  EXPECT_TRUE(panel()->waitTipShown());
  // The timer dates from the clip's end: 1.75 s later it has not fired, and 2.25 s later, after
  // the next run, it has.
  Run(1.75);
  EXPECT_EQ(director->state(), eng::PlayState::Paused);
  Run(0.5);
  EXPECT_EQ(director->state(), eng::PlayState::Playing);
  EXPECT_FALSE(panel()->waitTipShown());
  EXPECT_TRUE(panel()->boxShown());
}

TEST_F(DialogTest, EarlierTimerLiftsALaterDialogPauseWithoutATap) {
  // The first clip ends at 1 s and sets a timer due at 3 s. The second ends at 2 s and pauses, so
  // the run to 3.25 s crosses that timer and the pause lasts about one second.
  Start(Timeline({{0, 1, "一", false}, {1, 1, "二", true}}));
  Run(2.0);
  ASSERT_EQ(director->state(), eng::PlayState::Paused);
  EXPECT_EQ(gm()->gameState, GameManager::GameState::DialogWait);
  Run(1.25);  // 2 s after the first clip ended
  EXPECT_EQ(director->state(), eng::PlayState::Playing);
}

TEST_F(DialogTest, PauseInsideANonPausingClipArmsAResumeTimer) {
  // Eight characters over 4 s: at 1 s floor(1 + 8 * 0.25) = 3 are shown.
  Start(Timeline({{0, 5, "一二三四五六七八", false, 4}}));
  Run(1.0);
  ASSERT_EQ(panel()->shownContent(), "一二三");
  gm()->PauseTimeline(director);
  // Pausing in the middle of a clip arms the same timer as reaching its end does.
  EXPECT_EQ(rt.scheduler().PendingTimers(), 1u);
  EXPECT_EQ(rt.log().Count("开始"), 1u);
  Run(2.25);
  EXPECT_EQ(director->state(), eng::PlayState::Playing);
  // playing again inside the clip: a new play notification, the reveal starts over
  EXPECT_EQ(rt.log().Count("开始"), 2u);
  // One character stands while p is below 1/8, that is for less than 0.5 s of the 4 s reveal. The
  // 2 s timer leaves about one frame of 0.25 s before this check.
  EXPECT_EQ(panel()->shownContent(), "一");
}

TEST_F(DialogTest, TimelineFileNamesTheDialogKinds) {
  // The outer duration of 2 is the clip's length on the track and the inner 0.5 its reveal time,
  // so the Run(0.5) below reaches p = 1 and the whole line.
  const std::string path = g.Write("story.json", R"({"tracks": [{"type": "DialogTrack", "clips": [
      {"type": "DialogClip", "start": 0, "duration": 2,
       "fields": {"DialogBehaviour": {"Name": "Ren", "Content": "走吧", "FontSize": 28, "duration": 0.5}}}]}]})");
  auto tl = eng::TimelineAsset::LoadFile(path, rt.log());
  ASSERT_TRUE(tl);
  ASSERT_EQ(tl->tracks.size(), 1u);
  Start(tl);
  EXPECT_EQ(panel()->shownName(), "Ren");
  auto* content = rt.Find("UIManager/Dialog/DialogBox/Content/Text")->GetComponent<eng::Text>();
  EXPECT_EQ(content->fontSize(), 28);
  Run(0.5);
  EXPECT_EQ(panel()->shownContent(), "走吧");
}

// Dialog timelines come through the catalogue in both forms, read by one reader with one
// rule: a bad clip is left out and named with its file and pointer, the good lines load and
// play; a file that is not JSON is named and gives no timeline.
TEST_F(DialogTest, CatalogueTimelinesKeepTheirGoodLinesAndNameEachFault) {
  // One good clip and one with a negative duration, shared by both forms so that they differ just
  // in what surrounds the tracks.
  const std::string track = R"({"type": "DialogTrack", "clips": [
      {"type": "DialogClip", "start": 0, "duration": 2,
       "fields": {"DialogBehaviour": {"Name": "Ren", "Content": "走吧", "FontSize": 28, "duration": 0.5}}},
      {"type": "DialogClip", "start": 2, "duration": -1}]})";
  g.Write("wrapped.json", R"({"type": "TimelineAsset", "fields": {"duration": 5, "tracks": [)" + track + "]}}");
  // Without the fields wrapper the reported pointer starts at /tracks rather than /fields/tracks.
  // The misspelt member is reported too, and its 9 must not replace the real duration of 5.
  g.Write("bare.json", R"({"duration": 5, "durration": 9, "tracks": [)" + track + "]}");
  g.Write("broken.json", R"({"type": "TimelineAsset", "fields": {"tracks": [)");
  g.SetManifest({{{"address", "Wrapped"}, {"file", "wrapped.json"}, {"type", "data:TimelineAsset"}},
                 {{"address", "Bare"}, {"file", "bare.json"}, {"type", "timeline"}},
                 {{"address", "Broken"}, {"file", "broken.json"}, {"type", "data:TimelineAsset"}}});
  struct Case {
    const char* address;
    std::vector<std::string> faults;
  };
  std::shared_ptr<eng::TimelineAsset> wrapped;
  for (const Case& c :
       {Case{"Wrapped", {"wrapped.json: /fields/tracks/0/clips/1/duration: expected more than 0 seconds"}},
        Case{"Bare",
             {"bare.json: /tracks/0/clips/1/duration: expected more than 0 seconds",
              "bare.json: /durration: unknown member"}}}) {
    // Cleared for each form, so a fault logged for the first cannot satisfy the check on the
    // second.
    rt.log().ClearRecent();
    auto h = g.catalogue().LoadAssetAsync<eng::TimelineAsset>(c.address);
    h.WaitForCompletion();
    ASSERT_EQ(h.Status(), eng::AsyncStatus::Succeeded) << c.address << ": " << h.Error();
    const auto& tl = h.Result();
    ASSERT_EQ(tl->tracks.size(), 1u) << c.address;
    EXPECT_EQ(tl->tracks[0]->clips.size(), 1u) << c.address;
    EXPECT_DOUBLE_EQ(tl->duration(), 5) << c.address;
    for (const std::string& f : c.faults) EXPECT_TRUE(rt.log().Contains(f)) << c.address << ": " << f;
    // tl refers into the handle, which goes away with this pass of the loop; the copied pointer
    // keeps the first timeline alive to be played below.
    if (!wrapped) wrapped = tl;
  }
  rt.log().ClearRecent();
  auto broken = g.catalogue().LoadAssetAsync<eng::TimelineAsset>("Broken");
  broken.WaitForCompletion();
  EXPECT_EQ(broken.Status(), eng::AsyncStatus::Failed);
  EXPECT_TRUE(rt.log().Contains("broken.json: not valid JSON")) << broken.Error();

  Start(wrapped);
  EXPECT_EQ(panel()->shownName(), "Ren");
  Run(0.5);
  EXPECT_EQ(panel()->shownContent(), "走吧");
}

TEST_F(DialogTest, TheLastLineClosesWhenTheTimelineEnds) {
  Start(Timeline({{0, 1, "一", false}, {1, 1, "最后", true}}, 3));
  Run(2.0);
  ASSERT_EQ(gm()->gameState, GameManager::GameState::DialogWait);
  gm()->ResumeTimeline();  // the tap
  EXPECT_EQ(gm()->gameState, GameManager::GameState::Playing);
  // The director was held at 2.0 s: this run takes it to 2.5, inside the timeline's 3 s, and the
  // next to 3.5, past the end.
  Run(0.5);
  EXPECT_TRUE(panel()->boxShown());  // the timeline runs on for a while
  Run(1.0);                          // past its end
  EXPECT_EQ(director->state(), eng::PlayState::Stopped);
  EXPECT_FALSE(panel()->boxShown());
  EXPECT_FALSE(panel()->waitTipShown());
}

TEST_F(DialogTest, CompletingTheLevelEndsTheStoryAndItsDialogBox) {
  // the goal reached while a pausing line still shows, with more lines to come
  Start(Timeline({{0, 2, "等等", true}, {4, 1, "之后", false}}, 10));
  Run(0.5);
  ASSERT_TRUE(panel()->boxShown());
  // Called at 0.5 s, well before the line would pause at its end at 2 s.
  UIManager::Instance()->Complete();
  EXPECT_FALSE(panel()->boxShown());
  EXPECT_FALSE(panel()->waitTipShown());
  EXPECT_EQ(director->state(), eng::PlayState::Stopped);
  // Stopping the director cuts the pausing clip short, and that must not be taken for the line's
  // end and put the game back into waiting.
  EXPECT_NE(gm()->gameState, GameManager::GameState::DialogWait);
  // Goes on to where 5.5 s would be, past the second line's start at 4 s, so a story still running
  // would open the box again.
  Run(5.0);
  EXPECT_FALSE(panel()->boxShown());
}

// Starts its test with a character in the level and a line already waiting for its tap, which is
// where a press could be taken twice: by the dialog and by the character.
class DialogPressTest : public DialogTest {
 protected:
  void SetUp() override {
    // Has to come before the base SetUp, which passes the flag on when it writes the level
    // content.
    character = true;
    DialogTest::SetUp();
    // 60 s leaves room for all the cases below without the timeline ending between them.
    Start(Timeline({{0, 1, "停一下", true}}, 60));
    Run(1.0);
    ASSERT_TRUE(gm()->Player());
    ASSERT_TRUE(Waiting());
  }
  // The next frame's input phase.
  void FrameWith(std::function<void(eng::Input&)> f) {
    rt.onInput = [f](eng::Runtime& r) { f(r.input()); };
    rt.Frame(1.0 / 60);
    // Without this the same press would be sent again in each later frame.
    rt.onInput = nullptr;
  }
};

TEST_F(DialogPressTest, ATapOrKeyThatContinuesTheLineIsTheDialogsAlone) {
  using In = eng::Input;
  const eng::Vec2 left{300, 500}, right{1600, 500};
  // Press and release are kept apart, so the checks run while the input is still held and the
  // release comes before the next case.
  struct Case {
    const char* what;
    std::function<void(In&)> down, up;
  };
  const Case cases[] = {
      {"tap on the switch half", [&](In& in) { in.TouchDown(1, left); }, [&](In& in) { in.TouchUp(1, left); }},
      {"tap on the jump half", [&](In& in) { in.TouchDown(1, right); }, [&](In& in) { in.TouchUp(1, right); }},
      {"Space", [](In& in) { in.KeyDown(SDLK_SPACE); }, [](In& in) { in.KeyUp(SDLK_SPACE); }},
      {"Enter", [](In& in) { in.KeyDown(SDLK_RETURN); }, [](In& in) { in.KeyUp(SDLK_RETURN); }},
      {"the gamepad's A", [](In& in) { in.PadDown(SDL_CONTROLLER_BUTTON_A); },
       [](In& in) { in.PadUp(SDL_CONTROLLER_BUTTON_A); }},
      {"the switch key", [](In& in) { in.KeyDown(SDLK_j); }, [](In& in) { in.KeyUp(SDLK_j); }},
  };
  PlayerMovement* p = gm()->Player();
  gm()->InitMap();  // the character runs (and jumps) from here on
  auto rising = [p] { return p->Rb()->velocity().y > 1; };
  for (const Case& c : cases) {
    // The first case uses the wait left by SetUp; the later ones put it back by hand, because the
    // press before has continued the line.
    if (!Waiting()) {
      gm()->gameState = GameManager::GameState::DialogWait;
      gm()->PauseTimeline(director);
    }
    // Clears leftover motion, so that an upward speed above 1 can come just from this press.
    p->Rb()->SetVelocity({0, 0});
    const bool red = PlayerMovement::IsRed();
    FrameWith(c.down);
    // One more frame with the input still held gives a late jump or colour change time to show
    // before the checks.
    rt.Frame(1.0 / 60);
    EXPECT_EQ(director->state(), eng::PlayState::Playing) << c.what;
    EXPECT_FALSE(panel()->waitTipShown()) << c.what;
    EXPECT_FALSE(Waiting()) << c.what;
    EXPECT_EQ(PlayerMovement::IsRed(), red) << c.what;
    EXPECT_FALSE(rising()) << c.what;
    FrameWith(c.up);
  }
  // the line continued, the next presses are the character's
  ASSERT_FALSE(Waiting());
  // The same touch and key now have to work, which proves that the loop saw no reaction because of
  // the dialog and not because the controls were dead.
  const bool red = PlayerMovement::IsRed();
  FrameWith([&](In& in) { in.TouchDown(1, left); });
  FrameWith([&](In& in) { in.TouchUp(1, left); });
  EXPECT_NE(PlayerMovement::IsRed(), red);
  FrameWith([](In& in) { in.KeyDown(SDLK_SPACE); });
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(rising());
}

}  // namespace
}  // namespace dichroma::test
