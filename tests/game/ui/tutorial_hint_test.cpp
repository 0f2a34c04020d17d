/*
 * Runs the tutorial hints, which stop the runner until the player does what they ask, in three
 * hint classes. The fixture loads a level with a motionless object tagged "Player"; a test lays a
 * trigger box over it, lets frames pass until physics reports the overlap, then presses a virtual
 * button or clicks one on screen. Results are read from the interface, from the click handlers on
 * the buttons and from PlayerMovement::stableSpeed, which is 0 while a hint waits. That speed is
 * static and outlives a test, so the fixture resets it before loading and sets it again
 * afterwards.
 */
#include <gtest/gtest.h>

#include <deque>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/audio/normal_audio_event.hpp"
#include "game/ui/hint_tick.hpp"
#include "game/ui/show_text.hpp"
#include "game/ui/text_show2.hpp"
#include "game/ui/text_show3.hpp"
#include "tests/game/ui/ui_scene.hpp"

namespace dichroma::test {
namespace {

// KindName uses these values as indices into its name array, so both must keep the same order.
enum class Cls { ShowText, textShow2, textShow3 };

class TutorialTest : public ::testing::Test {
 protected:
  GameRuntime g;
  // Bound to a member of g, so g has to be declared first.
  eng::Runtime& rt = g.rt;
  std::deque<std::string> presses;  // one virtual button press per frame

  void SetUp() override {
    ResetGameStatics();
    WriteLevelContent(g);
    g.AddScene("Tutorial_1", [](eng::Runtime& r, eng::Scene&) {
      BuildLevel(r);
      eng::Object* root = r.Find("UIManager");
      UiText(r, root, "Hint");
      UiChild(r, root, "HintImage", false);
      // the character's stand-in: a body tagged "Player" standing still
      eng::Object* runner = r.CreateObject("Runner");
      runner->SetTag("Player");
      // Without gravity the body stays at the origin, where Trigger puts a hint by default.
      runner->AddComponent<eng::Rigidbody2D>()->gravityScale = 0;
      runner->AddComponent<eng::BoxCollider2D>();
    });
    ASSERT_TRUE(rt.scenes().LoadSceneNow("Tutorial_1"));
    rt.onInput = [this](eng::Runtime& r) {
      if (presses.empty()) return;
      // An empty entry uses up a frame without pressing anything.
      if (!presses.front().empty()) r.input().PressButton(presses.front());
      presses.pop_front();
    };
    Step();
    // Must be non-zero before a test begins, because HintShown reads 0 as a waiting hint.
    PlayerMovement::stableSpeed = SpeedController::Instance()->StableSpeed();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt.Frame(0.02);
  }
  void Press(const std::string& action) {
    presses.push_back(action);
    Step(2);  // down, then released
  }
  // A hint trigger named `name` over the runner (or over a bystander when not the player's).
  TutorialHint* Trigger(Cls cls, const std::string& name, const std::string& text, eng::Vec3 at = {0, 0, 0}) {
    eng::Object* o = rt.CreateObject(name);
    // Kept inactive while it is wired, so that the hint comes alive only with its text and
    // references in place.
    o->SetActive(false);
    o->transform().SetPosition(at);
    auto* box = o->AddComponent<eng::BoxCollider2D>();
    box->isTrigger = true;
    box->size = {2, 2};
    // One branch below matches each Cls value. A new value without a branch would leave this null,
    // and the assignments after it would dereference it.
    TutorialHint* h = nullptr;
    if (cls == Cls::ShowText) h = o->AddComponent<ShowText>();
    if (cls == Cls::textShow2) h = o->AddComponent<textShow2>();
    if (cls == Cls::textShow3) h = o->AddComponent<textShow3>();
    h->txt_Tutorial = rt.Find("UIManager/Hint")->GetComponent<eng::Text>();
    h->text = text;
    h->image = rt.Find("UIManager/HintImage");
    h->pauseButton = rt.Find("UIManager/PauseButton");
    o->SetActive(true);
    Step(2);  // start, then the physics step reports the overlap
    return h;
  }
  std::string HintText() { return rt.Find("UIManager/Hint")->GetComponent<eng::Text>()->text(); }
  // Takes the hint image as the answer and expects the pause button, the speed and the text to
  // agree with it, so each call is also a consistency check.
  bool HintShown() {
    const bool shown = Active(rt, "HintImage");
    EXPECT_EQ(shown, !Active(rt, "PauseButton"));
    EXPECT_EQ(shown, PlayerMovement::stableSpeed == 0);
    EXPECT_EQ(shown, !HintText().empty());
    return shown;
  }
  // The tick of the interface, with a click event on its own source.
  HintTick* MakeTick() {
    eng::Object* o = rt.CreateObject("HintTick", rt.Find("UIManager"));
    o->SetActive(false);
    o->AddComponent<eng::AudioSource>();
    auto* t = o->AddComponent<HintTick>();
    auto e = std::make_shared<NormalAudioEvent>();
    // Silence is enough, since Played finds the clip by its name in the history.
    e->_clips = {eng::AudioClip::FromPcm("click", std::vector<int16_t>(800, 0), 1, 8000)};
    t->sound = e;
    return t;
  }
  // The history keeps growing through a test, so callers compare with an earlier count. Stop
  // records are left out, or one sound could count twice.
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& r : rt.Get<eng::AudioSystem>()->history())
      if (r.clip == clip && r.kind != eng::AudioRecord::Kind::Stop) ++n;
    return n;
  }
  // Compared with an earlier count rather than with zero, so handlers that others put on the
  // button do not matter.
  size_t Handlers(const char* button) {
    return rt.Find(std::string("UIManager/") + button)->GetComponent<eng::Button>()->onClick.size();
  }
};

// Class and object name together decide which key is expected: ShowText named "1" waits for Jump,
// but textShow3 named "1" waits for Switch.
struct Kind {
  Cls cls;
  const char* name;
  const char* action;  // dismisses
  const char* other;   // does not
  const char* button;
};

// Gives names such as "ShowText_1". GoogleTest wants them unique and made of letters, digits and
// underscores, so no two rows may share class and name.
std::string KindName(const ::testing::TestParamInfo<Kind>& i) {
  static const char* const cls[] = {"ShowText", "textShow2", "textShow3"};
  return std::string(cls[static_cast<int>(i.param.cls)]) + "_" + i.param.name;
}

class HintKinds : public TutorialTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(HintKinds, DismissedByItsKey) {
  const Kind k = GetParam();
  const size_t before = Handlers(k.button);
  // The literal holds a backslash and an n as two characters; the hint has to turn them into a
  // real line break.
  Trigger(k.cls, k.name, "按住\\n继续");
  EXPECT_TRUE(HintShown());
  EXPECT_EQ(HintText(), "按住\n继续");
  EXPECT_EQ(Handlers(k.button), before + 1);

  Press(k.other);
  EXPECT_TRUE(HintShown());
  Press(k.action);
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(PlayerMovement::stableSpeed, 10);
  EXPECT_EQ(Handlers(k.button), before) << "the button's handler went with the hint";
}

TEST_P(HintKinds, DismissedByItsButtonLeavingNoHandler) {
  const Kind k = GetParam();
  const size_t before = Handlers(k.button);
  Trigger(k.cls, k.name, "点这里");
  ASSERT_TRUE(HintShown());
  Click(rt, k.button);
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(Handlers(k.button), before);
  // the kind's wait is over: its key does nothing more
  PlayerMovement::stableSpeed = 3;
  // The speed of 3 is neither the stopped 0 nor the base 10, so a late dismissal that wrote the
  // speed again would show.
  Press(k.action);
  EXPECT_EQ(PlayerMovement::stableSpeed, 3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HintKinds,
                         ::testing::Values(Kind{Cls::ShowText, "1", "Jump", "Switch", "jump"},
                                           Kind{Cls::ShowText, "2", "Switch", "Jump", "switch"},
                                           Kind{Cls::ShowText, "3", "Switch", "Jump", "switch"},
                                           Kind{Cls::textShow2, "1", "Switch", "Jump", "switch"},
                                           Kind{Cls::textShow2, "2", "Switch", "Jump", "switch"},
                                           Kind{Cls::textShow3, "1", "Switch", "Jump", "switch"},
                                           Kind{Cls::textShow3, "2", "Switch", "Jump", "switch"},
                                           Kind{Cls::textShow3, "3", "Jump", "Switch", "jump"},
                                           Kind{Cls::textShow3, "4", "Switch", "Jump", "switch"}),
                         KindName);

// A hint done by its key leaves nothing on its half of the screen: a later tap there
// (during a spring launch, a speed bump or another hint) changes no speed and no hint.
TEST_F(TutorialTest, KeyDismissalLeavesNoHandlerForALaterTap) {
  Trigger(Cls::ShowText, "1", "跳");
  Press("Jump");
  ASSERT_FALSE(HintShown());
  PlayerMovement::stableSpeed = 17;  // a spring launch
  Click(rt, "jump");
  EXPECT_EQ(PlayerMovement::stableSpeed, 17);

  Trigger(Cls::ShowText, "2", "变色");
  ASSERT_TRUE(HintShown());
  Click(rt, "jump");
  EXPECT_TRUE(HintShown()) << "the first hint's tap reached the second";
  Press("Switch");
  EXPECT_FALSE(HintShown());
  // Dismissal brings back the base speed of 10, not the 17 that was in force when the second hint
  // appeared.
  EXPECT_EQ(PlayerMovement::stableSpeed, 10);
}

// Entering a trigger again while its hint still waits (a revival) keeps one handler.
TEST_F(TutorialTest, EnteringAgainWhileWaitingKeepsOneHandler) {
  const size_t before = Handlers("jump");
  TutorialHint* h = Trigger(Cls::ShowText, "1", "跳");
  ASSERT_EQ(Handlers("jump"), before + 1);
  eng::Object* runner = rt.Find("Runner");
  // At x = 30 the runner is clear of the 2 by 2 box. The frames spent there end the overlap, so
  // coming back counts as a new entry.
  runner->transform().SetPosition({30, 0, 0});
  Step(2);
  runner->transform().SetPosition({0, 0, 0});
  Step(2);
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(Handlers("jump"), before + 1);
  Click(rt, "jump");
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(Handlers("jump"), before);
  (void)h;
}

// Doing what the hint asks is acknowledged: a tick pops up and the click sounds, once,
// whether the key or the on-screen button did it; the tick then hides itself.
TEST_F(TutorialTest, DoneHintShowsTheTickAndClicks) {
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "by key" : "by button");
    HintTick* tick = MakeTick();
    TutorialHint* h = Trigger(Cls::ShowText, "1", "跳");
    // Set while the hint already waits, so this relies on the hint reading the field when it is
    // dismissed.
    h->tick = tick;
    EXPECT_FALSE(tick->object().activeSelf());
    const int clicks = Played("click");
    if (byKey) Press("Jump");
    else Click(rt, "jump");
    EXPECT_FALSE(HintShown());
    EXPECT_TRUE(tick->object().activeSelf());
    EXPECT_EQ(Played("click"), clicks + 1);
    Step(40);  // 0.8 s
    EXPECT_FALSE(tick->object().activeSelf());
    EXPECT_EQ(Played("click"), clicks + 1);
    // Both passes share one level, so the first hint and tick go before the second pass adds
    // objects of the same names.
    rt.Destroy(&h->object());
    rt.Destroy(&tick->object());
    Step();
  }
}

TEST_F(TutorialTest, OnlyThePlayerSetsItOff) {
  eng::Object* other = rt.CreateObject("Crate");
  // Well away from the runner, so the untagged crate is the body that meets the hint's box.
  other->transform().SetPosition({20, 0, 0});
  other->AddComponent<eng::Rigidbody2D>()->gravityScale = 0;
  other->AddComponent<eng::BoxCollider2D>();
  Step();
  const size_t before = Handlers("jump");
  Trigger(Cls::ShowText, "1", "跳", {20, 0, 0});
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(Handlers("jump"), before);
}

TEST_F(TutorialTest, UnknownKindStopsTheRunnerForGood) {
  const size_t jump = Handlers("jump"), sw = Handlers("switch");
  // The table above has only "1" and "2" for textShow2. With "3" the hint still shows and stops
  // the runner, but it adds no handler and neither key ends it.
  Trigger(Cls::textShow2, "3", "等待");
  EXPECT_TRUE(HintShown());
  EXPECT_EQ(Handlers("jump"), jump);
  EXPECT_EQ(Handlers("switch"), sw);
  Press("Jump");
  Press("Switch");
  EXPECT_TRUE(HintShown());
}

}  // namespace
}  // namespace dichroma::test
