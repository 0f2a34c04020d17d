/*
 * Tests the level interface: subtitle and grade image chosen from the base speed, the timing of
 * the pause menu, and what the death and completion panels do. The fixture tests load a level
 * built in code, act through button clicks, keys or direct calls, and run frames by hand before
 * reading which objects are active, the time scale and the stored speed. The managers are reached
 * through Instance(), so a level has to be loaded first. The speed controller survives a scene
 * change while the interface is created anew, and several tests depend on that difference.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/core/file_writer.hpp"
#include "engine/input/input.hpp"
#include "engine/render/resources.hpp"
#include "tests/game/ui/ui_scene.hpp"

namespace dichroma::test {
namespace {

// Counts how often its object is shown (enable calls).
class EnableProbe : public eng::Component {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};

class UIManagerTest : public ::testing::Test {
 protected:
  GameRuntime g;
  eng::Runtime& rt = g.rt;

  void SetUp() override {
    ResetGameStatics();
    WriteLevelContent(g);
    // The order of these calls gives the build indices that tests compare with ActiveIndex: Menu
    // 0, L_1 1, L_2 2.
    g.AddScene("Menu", [](eng::Runtime& r, eng::Scene&) { r.CreateObject("menu"); });
    g.AddScene("L_1", [](eng::Runtime& r, eng::Scene&) { BuildLevel(r); });
    g.AddScene("L_2", [](eng::Runtime& r, eng::Scene&) { BuildLevel(r); });
  }
  // Start a level with this stored base speed (0: a new player).
  void StartLevel(float storedSpeed, const std::string& scene = "L_1") {
    // Stored before the load, because the speed controller takes its first base speed from here.
    PlayerData::TempData().currentSpeed = storedSpeed;
    ASSERT_TRUE(rt.scenes().LoadSceneNow(scene));
    rt.Frame(1.0 / 60);
  }
  // Asked for on each call, since a scene load replaces the interface and a kept pointer would
  // dangle.
  UIManager* ui() { return UIManager::Instance(); }
  GameManager* gm() { return GameManager::Instance(); }
  std::string Subtitle() { return rt.Find("UIManager/Text-1")->GetComponent<eng::Text>()->text(); }
  int ActiveIndex() { return rt.scenes().activeScene().buildIndex(); }
  // Real-time frames; game time follows the time scale.
  void RunReal(double seconds, double dt = 0.05) {
    // Ten additions of 0.01 can end just below 0.1; the small margin keeps that from costing an
    // extra frame. A span that is no multiple of dt is rounded up to whole frames, and 0 runs
    // none.
    for (double t = 0; t < seconds - 1e-9; t += dt) rt.Frame(dt);
  }
};

TEST(UIManagerBands, SubtitleLinesBySpeedAndDraw) {
  struct Case {
    float s, r;
    const char* line;
  };
  // The draws sit on the band edges. At speed 9, 0.7 gives the first line, 0.6 the middle one and
  // 0.3 the last, while 0.31 at speed 8 is still in the middle, so an edge belongs to the band
  // below it. From speed 10 up there is no line.
  const Case cases[] = {
      {9, 0.7f, "跑的太慢了，我还能按时赶到吗？"},
      {9, 0.6f, "我累了吗？"},
      {9, 0.3f, "其实我也很想坚持下去……"},
      {8, 0.31f, "我累了吗？"},
      {7, 0.9f, "不能一而再，再而三地降低底线了……"},
      {6, 0.2f, "其实我也很想坚持下去……"},
      {5, 0.5f, "懦弱的我也许会永远迷失在这个世界吧……"},
      {5, 0.61f, "我已经跑不动了……"},
      {5, 0.3f, "难道只能放弃了吗？"},
      {10, 0.1f, ""},
      {12, 0.9f, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UIManager::SubtitleFor(c.s, c.r), c.line) << "s=" << c.s << " r=" << c.r;
}

TEST(UIManagerBands, GradeImageBySpeed) {
  // The result names an image and is not a rank: 10 and more gives 1, from 8 to just under 10
  // gives 3, and anything lower gives 2.
  EXPECT_EQ(UIManager::GradeImageFor(10), 1);
  EXPECT_EQ(UIManager::GradeImageFor(12), 1);
  EXPECT_EQ(UIManager::GradeImageFor(8), 3);
  EXPECT_EQ(UIManager::GradeImageFor(9.99f), 3);
  EXPECT_EQ(UIManager::GradeImageFor(7.99f), 2);
  EXPECT_EQ(UIManager::GradeImageFor(0), 2);
}

TEST_F(UIManagerTest, SubtitleAtCreationFollowsBaseSpeed) {
  StartLevel(10);
  EXPECT_EQ(SpeedController::Instance()->StableSpeed(), 10);
  EXPECT_EQ(Subtitle(), "");

  // the speed controller lives on across scenes: its speed decides
  SpeedController::Instance()->SetSpeed(9);
  ASSERT_TRUE(rt.scenes().LoadSceneNow("L_2"));
  const std::string s = Subtitle();
  // The line is drawn at random, so each of the three lines for speed 9 is accepted.
  EXPECT_TRUE(s == "跑的太慢了，我还能按时赶到吗？" || s == "我累了吗？" || s == "其实我也很想坚持下去……") << s;
}

TEST_F(UIManagerTest, CompleteShowsGradeImageOfBaseSpeed) {
  StartLevel(8);
  // the images load on the catalogue's worker thread; frames deliver them
  for (int i = 0; i < 5000 && ui()->gradeImages().size() < 3; ++i) {
    // The worker needs real time, which simulated frames alone do not give it. The round limit
    // turns a load that never ends into the failed assert below instead of a hang.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rt.Frame(1.0 / 60);
  }
  ASSERT_EQ(ui()->gradeImages().size(), 3u);

  // the header shows as many stars as the medal: gold 3, silver 2, bronze 1
  auto stars = [this] {
    int n = 0;
    // Active looks at the parents too, so this counts stars only while the completion panel is
    // shown.
    for (const char* s : {"1", "2", "3"}) n += Active(rt, std::string("LevelComplete/Stars/") + s);
    return n;
  };
  ui()->Complete();
  EXPECT_TRUE(Active(rt, "LevelComplete"));
  auto* img = rt.Find("UIManager/LevelComplete/Image")->GetComponent<eng::Image>();
  ASSERT_TRUE(img->sprite);
  EXPECT_EQ(img->sprite->name, "3");
  EXPECT_EQ(stars(), 2);
  EXPECT_TRUE(Active(rt, "LevelComplete/Stars/2"));

  // The panel stays open between these calls; Complete has to work out image and stars again from
  // the current speed each time.
  SpeedController::Instance()->SetSpeed(10);
  ui()->Complete();
  EXPECT_EQ(img->sprite->name, "1");
  EXPECT_EQ(stars(), 3);
  SpeedController::Instance()->SetSpeed(7.99f);
  ui()->Complete();
  EXPECT_EQ(img->sprite->name, "2");
  EXPECT_EQ(stars(), 1);
  EXPECT_TRUE(Active(rt, "LevelComplete/Stars/1"));
}

TEST_F(UIManagerTest, PauseStopsGameTimeOnlyAfterOpeningAndResumesAtOnceOnClose) {
  StartLevel(10);
  Click(rt, "PauseButton");
  EXPECT_TRUE(gm()->isPauseShow);
  EXPECT_TRUE(Active(rt, "PauseMenu"));
  EXPECT_FALSE(Active(rt, "PauseMenu/PausePanel"));

  // 0.2 s of real time: still opening, the game runs
  const double t0 = rt.time().time();
  RunReal(0.2);
  EXPECT_EQ(rt.time().timeScale(), 1);
  EXPECT_GT(rt.time().time(), t0 + 0.15);
  EXPECT_FALSE(Active(rt, "PauseMenu/PausePanel"));

  // The fifth frame of 0.05 s makes 0.25 s, past the opening time of about 0.21 s, so the panel
  // appears and game time stops.
  RunReal(0.05);
  EXPECT_TRUE(Active(rt, "PauseMenu/PausePanel"));
  EXPECT_EQ(rt.time().timeScale(), 0);
  const double frozen = rt.time().time();
  RunReal(1.0);
  EXPECT_EQ(rt.time().time(), frozen);

  // the pause button is inert while the menu is open
  Click(rt, "PauseButton");
  // Longer than an opening or closing takes, so a click that was wrongly accepted would have shown
  // its effect by now.
  RunReal(0.3);
  EXPECT_EQ(rt.time().timeScale(), 0);

  // Set by hand to see that Resume clears this flag along with the pause flag.
  gm()->isLevelShow = true;
  ui()->Resume();
  EXPECT_EQ(rt.time().timeScale(), 1);
  EXPECT_FALSE(gm()->isPauseShow);
  EXPECT_FALSE(gm()->isLevelShow);
  RunReal(0.1);
  EXPECT_GT(rt.time().time(), frozen);
  EXPECT_TRUE(Active(rt, "PauseMenu"));  // closing animation still showing
  RunReal(0.15);
  EXPECT_FALSE(Active(rt, "PauseMenu"));
}

// A level with the (frozen) character, so that the game manager reads the back key.
class PauseSequenceTest : public UIManagerTest {
 protected:
  // The random sweep casts 0, 1 and 2 to this type, so the values must stay consecutive from 0,
  // and a fourth needs a larger modulus there.
  enum class Press { Back, PauseButton, Resume };
  // Replaces the base set-up instead of extending it: the content includes the character, and L_1
  // is the only scene, with index 0 here.
  void SetUp() override {
    ResetGameStatics();
    WriteLevelContent(g, true);
    g.AddScene("L_1", [](eng::Runtime& r, eng::Scene&) { BuildLevel(r); });
    rt.onInput = [this](eng::Runtime& r) {
      // Last frame's key is released before a new one goes down, so back presses in two successive
      // frames still arrive as two separate presses.
      if (escapeHeld_) r.input().KeyUp(SDLK_ESCAPE);
      escapeHeld_ = escapeNext_;
      if (escapeNext_) r.input().KeyDown(SDLK_ESCAPE);
      escapeNext_ = false;
    };
    StartLevel(10);
    ASSERT_TRUE(gm()->Player());
  }
  // One press, carried out in the next frame (the back key in its input phase).
  void Do(Press p) {
    if (p == Press::Back) escapeNext_ = true;
    else if (p == Press::PauseButton) Click(rt, "PauseButton");
    else ui()->Resume();
    rt.Frame(0.01);
  }
  // The pause flag, the menu, its panel and the time scale tell one story.
  void ExpectSettled(const std::string& what) {
    // The flag is taken as the truth and the rest is compared with it. This holds only once an
    // animation has ended, so callers run 0.5 s first.
    const bool paused = gm()->isPauseShow;
    EXPECT_EQ(Active(rt, "PauseMenu"), paused) << what;
    EXPECT_EQ(Active(rt, "PauseMenu/PausePanel"), paused) << what;
    EXPECT_EQ(rt.time().timeScale(), paused ? 0 : 1) << what;
    EXPECT_FALSE(Active(rt, "PauseMenu/StaffPanel")) << what;
  }
  bool escapeNext_ = false, escapeHeld_ = false;
};

TEST_F(PauseSequenceTest, AnyPressesAtAnySpacingEndConsistentAndTheNextPressWorks) {
  using P = Press;
  struct Step {
    Press press;
    double after;  // real seconds before it
  };
  // The short gaps put presses inside a running animation. In the second row the menu has 0.5 s to
  // open, Resume starts the closing, and the back key follows about 0.05 s later, well before 0.21
  // s.
  std::vector<std::pair<std::string, std::vector<Step>>> cases = {
      {"back twice within the opening", {{P::Back, 0}, {P::Back, 0.05}}},
      {"resume then back within the closing", {{P::PauseButton, 0}, {P::Resume, 0.5}, {P::Back, 0.05}}},
      {"back three times quickly", {{P::Back, 0}, {P::Back, 0.05}, {P::Back, 0.05}}},
      {"button, back, button", {{P::PauseButton, 0}, {P::Back, 0.1}, {P::PauseButton, 0.05}}},
      {"resume during the opening", {{P::PauseButton, 0}, {P::Resume, 0.1}}},
  };
  // and a fixed sweep of random presses and spacings around the 0.21 s
  std::mt19937 gen(7);
  // The fixed seed gives the same generator output everywhere, but the standard leaves the
  // distribution's algorithm open, so the spacings may differ between standard libraries.
  for (int n = 0; n < 40; ++n) {
    std::vector<Step> steps;
    for (int i = 0; i < 6; ++i)
      steps.push_back({static_cast<Press>(gen() % 3), std::uniform_real_distribution<double>(0, 0.4)(gen)});
    cases.push_back({"random " + std::to_string(n), steps});
  }
  // All cases run in one level, so each has to end with the menu closed; the assert at the end
  // stops the run if one does not.
  for (const auto& [what, steps] : cases) {
    for (const Step& s : steps) {
      RunReal(s.after, 0.01);
      Do(s.press);
    }
    RunReal(0.5, 0.01);
    ExpectSettled(what);
    // the next press opens a closed menu or closes an open one
    const bool was = gm()->isPauseShow;
    // The pause button does nothing while the menu is open, so closing goes through the back key.
    Do(was ? P::Back : P::PauseButton);
    RunReal(0.5, 0.01);
    EXPECT_EQ(gm()->isPauseShow, !was) << what;
    ExpectSettled(what + ", then one press");
    if (gm()->isPauseShow) {
      Do(P::Back);
      RunReal(0.5, 0.01);
    }
    ASSERT_FALSE(gm()->isPauseShow) << what;
  }
}

TEST_F(PauseSequenceTest, DeathWhileTheMenuOpensClosesItAndShowsTheDeathPanel) {
  Do(Press::Back);
  RunReal(0.1, 0.01);  // the game still runs during the opening
  ASSERT_TRUE(gm()->isPauseShow);
  gm()->Player()->isDead = true;
  // the death panel comes up 0.6 s after the death
  RunReal(0.8, 0.01);
  EXPECT_FALSE(gm()->isPauseShow);
  EXPECT_FALSE(Active(rt, "PauseMenu"));
  // The opening would have set the scale to 0 about 0.1 s after the death. A 1 here shows that it
  // was called off and not just hidden.
  EXPECT_EQ(rt.time().timeScale(), 1);
  EXPECT_TRUE(gm()->showDeath);
  EXPECT_TRUE(Active(rt, "deadPanel"));
}

TEST_F(PauseSequenceTest, BackKeyWithTheStaffListOpenLeavesNoStaffListForTheNextOpening) {
  Do(Press::PauseButton);
  RunReal(0.3, 0.01);
  ui()->StaffBtn();
  RunReal(0.2, 0.01);
  ASSERT_TRUE(Active(rt, "PauseMenu/StaffPanel"));
  Do(Press::Back);
  RunReal(0.3, 0.01);
  ASSERT_FALSE(gm()->isPauseShow);

  Do(Press::PauseButton);
  RunReal(0.3, 0.01);
  EXPECT_TRUE(Active(rt, "PauseMenu/PausePanel"));
  EXPECT_FALSE(Active(rt, "PauseMenu/StaffPanel"));
  // The staff list lays its own background over the menu's, and that must be gone as well as the
  // panel.
  EXPECT_FALSE(rt.Find("UIManager/PauseMenu")->GetComponent<eng::Image>()->overrideSprite);

  // closed while the staff list is still loading: it does not pop up later
  ui()->StaffBtn();
  // Pressed in the very next frame, before the list has had time to appear.
  Do(Press::Back);
  RunReal(0.3, 0.01);
  Do(Press::PauseButton);
  RunReal(0.3, 0.01);
  EXPECT_FALSE(Active(rt, "PauseMenu/StaffPanel"));
  EXPECT_TRUE(Active(rt, "PauseMenu/PausePanel"));
}

TEST_F(UIManagerTest, PauseButtonIgnoredAfterDeathOrGoal) {
  StartLevel(10);
  for (bool GameManager::*flag : {&GameManager::gameOver, &GameManager::isGoalShow}) {
    gm()->*flag = true;
    Click(rt, "PauseButton");
    EXPECT_FALSE(gm()->isPauseShow);
    EXPECT_FALSE(Active(rt, "PauseMenu"));
    // Cleared again so that the next flag is tested alone.
    gm()->*flag = false;
  }
}

TEST_F(UIManagerTest, LevelAndStaffPanelsSwapTheMenuBackground) {
  StartLevel(10);
  auto* menu = rt.Find("UIManager/PauseMenu")->GetComponent<eng::Image>();
  // The checks below need the interface's own load of the same path to yield an equal sprite.
  auto loading = eng::Resources::LoadSprite(rt, "UI/Menu_Loading");
  auto space = eng::Resources::LoadSprite(rt, "UI/Menu_Space");
  auto staff = eng::Resources::LoadSprite(rt, "UI/Menu_StaffName");
  ASSERT_TRUE(loading && space && staff);

  ui()->PausePanel->SetActive(true);
  ui()->ChooseLevel();
  EXPECT_FALSE(Active(rt, "PauseMenu/PausePanel"));
  EXPECT_TRUE(gm()->isLevelShow);
  EXPECT_EQ(menu->overrideSprite, loading);
  RunReal(0.1);
  EXPECT_EQ(menu->overrideSprite, space);

  ui()->PausePanel->SetActive(true);
  ui()->StaffBtn();
  EXPECT_EQ(menu->overrideSprite, loading);
  // Reads the panel's own switch, because the menu above it is never opened in this test.
  EXPECT_FALSE(ui()->StaffPanel->activeSelf());
  RunReal(0.1);
  EXPECT_EQ(menu->overrideSprite, staff);
  EXPECT_TRUE(ui()->StaffPanel->activeSelf());

  ui()->CloseStaffMenu();
  EXPECT_FALSE(ui()->StaffPanel->activeSelf());
  EXPECT_FALSE(gm()->isLevelShow);
  EXPECT_EQ(menu->overrideSprite, space);
  EXPECT_TRUE(ui()->PausePanel->activeSelf());
}

TEST_F(UIManagerTest, DeadUIShowsPanelOnceAndHidesPauseButton) {
  StartLevel(10);
  ui()->deadUI(true);
  EXPECT_TRUE(Active(rt, "deadPanel"));
  EXPECT_FALSE(Active(rt, "PauseButton"));

  // same state again: nothing is touched
  ui()->pauseButton->SetActive(true);
  ui()->deadUI(true);
  EXPECT_TRUE(Active(rt, "PauseButton"));

  ui()->deadUI(false);
  EXPECT_FALSE(Active(rt, "deadPanel"));
  EXPECT_TRUE(Active(rt, "PauseButton"));
}

// The death panel's speed choices: speed stored, scene reloaded.
struct SpeedChoice {
  // The speed list is 10, 9, 8, 7 with indices 0 to 3. From 9 (index 1) "down" goes to index 2,
  // speed 8; from 7 there is no further entry, so it stays at 3; "release" goes to index 0, speed
  // 10.
  float stored;
  const char* button;
  float speed;
  int index;
};
class DeathPanelSpeed : public UIManagerTest, public ::testing::WithParamInterface<SpeedChoice> {};

TEST_P(DeathPanelSpeed, StoresTheChosenSpeedAndReloads) {
  const SpeedChoice c = GetParam();
  StartLevel(c.stored);
  ASSERT_EQ(SpeedController::Instance()->StableSpeed(), c.stored);
  ui()->deadUI(true);
  Click(rt, "deadPanel/difficulty");
  EXPECT_TRUE(Active(rt, "deadPanel/selectDiff"));
  Click(rt, "deadPanel/selectDiff/back");
  EXPECT_FALSE(Active(rt, "deadPanel/selectDiff"));
  Click(rt, "deadPanel/difficulty");

  // The reloaded scene has the same index, so only this handle, which turns empty when its
  // interface is destroyed, can prove the reload.
  eng::Handle<UIManager> old(ui());
  Click(rt, std::string("deadPanel/selectDiff/") + c.button);
  EXPECT_EQ(SpeedController::Instance()->StableSpeed(), c.speed);
  EXPECT_EQ(GameManager::_index, c.index);
  EXPECT_EQ(PlayerData::TempData().currentSpeed, c.speed);
  // The save goes through the file writer, so its pending work has to finish before the file is
  // looked for.
  rt.Get<eng::FileWriter>()->Wait();
  EXPECT_TRUE(eng::files::Exists(PlayerData::Path()));
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(old);  // the scene was loaded again
  EXPECT_EQ(ActiveIndex(), 1);
  EXPECT_EQ(SpeedController::Instance()->StableSpeed(), c.speed);
}

INSTANTIATE_TEST_SUITE_P(Choices, DeathPanelSpeed,
                         ::testing::Values(SpeedChoice{7, "down", 7, 3},  // last entry: stays
                                           SpeedChoice{9, "down", 8, 2}, SpeedChoice{7, "release", 10, 0}),
                         [](const ::testing::TestParamInfo<SpeedChoice>& i) {
                           // The speed is cut to an integer because a decimal point is not allowed
                           // in a test name; the first row becomes "down_from_7".
                           return std::string(i.param.button) + "_from_" +
                                  std::to_string(static_cast<int>(i.param.stored));
                         });

TEST_F(UIManagerTest, HigherRunsTheNextLevelAtTenWithTheSameListEntry) {
  StartLevel(8);
  ASSERT_EQ(GameManager::_index, 2);
  ui()->Complete();
  Click(rt, "LevelComplete/higher");
  rt.Frame(1.0 / 60);
  EXPECT_EQ(ActiveIndex(), 2);
  EXPECT_EQ(SpeedController::Instance()->StableSpeed(), 10);
  EXPECT_EQ(PlayerData::TempData().currentSpeed, 8);  // not stored
  EXPECT_EQ(GameManager::_index, 2);
  // The entry of speed 10 has Gravity 4, so a 3 shows that only the running speed was raised while
  // the list entry stayed.
  EXPECT_EQ(gm()->CurConfig().Gravity, 3);  // entry of speed 8
}

TEST_F(UIManagerTest, CompletionAndDeathPanelsLeaveTheScene) {
  StartLevel(10);
  ui()->Complete();
  Click(rt, "LevelComplete/next");
  rt.Frame(1.0 / 60);
  EXPECT_EQ(ActiveIndex(), 2);
  // This is already the second level's interface, created by the load above.
  ui()->deadUI(true);
  Click(rt, "deadPanel/back");
  rt.Frame(1.0 / 60);
  EXPECT_EQ(ActiveIndex(), 0);
}

TEST_F(UIManagerTest, SetSubtitleReshowsOnlyOnChange) {
  StartLevel(10);
  auto* probe = rt.Find("UIManager/Text-1")->AddComponent<EnableProbe>();
  // Read after the probe is added, since adding it to a visible object may itself count as an
  // enable.
  const int before = probe->enables;
  ui()->SetSubtitle("3");
  EXPECT_EQ(Subtitle(), "3");
  EXPECT_EQ(probe->enables, before + 1);
  ui()->SetSubtitle("3");
  EXPECT_EQ(probe->enables, before + 1);
  // An empty text is a change like any other, so the object is shown anew once more.
  ui()->SetSubtitle("");
  EXPECT_EQ(Subtitle(), "");
  EXPECT_EQ(probe->enables, before + 2);
}

}  // namespace
}  // namespace dichroma::test
