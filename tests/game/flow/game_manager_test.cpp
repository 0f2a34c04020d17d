// The game manager on small scenes with the real character, physics and interface.
#include "game/flow/game_manager.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "engine/anim/animator.hpp"
#include "engine/core/file_writer.hpp"
#include "engine/core/files.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/platform/headless_platform.hpp"
#include "engine/timeline/playable_director.hpp"
#include "engine/timeline/timeline_asset.hpp"
#include "game/ads/ads_manager.hpp"
#include "game/diag/logger.hpp"
#include "game/flow/player_data.hpp"
#include "game/flow/speed_controller.hpp"
#include "tests/game/flow/flow_scene.hpp"

namespace {

using dichroma::GameManager;
using dichroma::PlayerData;
using dichroma::PlayerMovement;
using dichroma::SpeedController;
using dichroma::test::FlowWorld;
using dichroma::test::SceneOptions;

eng::RigidbodyType2D BodyType(PlayerMovement* p) { return p->Rb()->bodyType; }

TEST(GameManagerCreation, CharacterMadePlacedAndFrozenUntilTheMapIsReady) {
  FlowWorld w;
  w.AddLevel("L_1");
  w.g.rt.time().SetTimeScale(0);  // as when a level is loaded from the open pause menu
  w.Load("L_1");

  GameManager* gm = w.gm();
  PlayerMovement* p = gm->Player();
  ASSERT_NE(p, nullptr);
  // the layout seed is the run generator's first draw, not the clock's milliseconds
  eng::Random same(w.g.rt.randomSeed());
  EXPECT_EQ(gm->CurrentSeed, same.Range(0, std::numeric_limits<int32_t>::max()));
  EXPECT_EQ(gm->gameState, GameManager::GameState::Playing);
  EXPECT_FLOAT_EQ(w.g.rt.time().timeScale(), 1);
  EXPECT_NE(w.g.rt.FindObjectOfType<dichroma::AdsManager>(true), nullptr);
  EXPECT_EQ(w.g.rt.FindObjectOfType<eng::FollowCamera>()->target.Get(), &p->object());
  const eng::Vec3 at = p->transform().position();
  EXPECT_FLOAT_EQ(at.x, 3.5f);
  EXPECT_FLOAT_EQ(at.y, 3.5f);
  EXPECT_TRUE(gm->playerReady);
  EXPECT_FALSE(gm->mapReady);
  EXPECT_EQ(BodyType(p), eng::RigidbodyType2D::Static);

  // frozen: real physics does not move it
  w.Frames(30);
  EXPECT_FLOAT_EQ(p->transform().position().x, 3.5f);

  gm->InitMap();
  EXPECT_TRUE(gm->mapReady);
  EXPECT_EQ(BodyType(p), eng::RigidbodyType2D::Dynamic);
  w.Frames(30);
  EXPECT_GT(p->transform().position().x, 4.0f);  // runs right at the base speed
}

TEST(GameManagerCreation, HandshakeInBothOrdersAndTutorialScenes) {
  struct Case {
    const char* scene;
    bool mapFirst;
    eng::RigidbodyType2D body;
  };
  const Case cases[] = {
      {"L_1", false, eng::RigidbodyType2D::Static},        {"L_2", true, eng::RigidbodyType2D::Dynamic},
      {"Tutorial", false, eng::RigidbodyType2D::Dynamic},  {"Tutorial_1", false, eng::RigidbodyType2D::Dynamic},
      {"tutorial_1", false, eng::RigidbodyType2D::Static}, {"Tutoria", false, eng::RigidbodyType2D::Static},
  };
  for (const Case& c : cases) {
    FlowWorld w;
    SceneOptions o;
    o.mapReady = c.mapFirst;
    w.AddLevel(c.scene, o);
    w.Load(c.scene);
    PlayerMovement* p = w.player();
    ASSERT_NE(p, nullptr) << c.scene;
    EXPECT_EQ(BodyType(p), c.body) << c.scene;
    EXPECT_TRUE(w.gm()->playerReady) << c.scene;
    // the map side comes second (or again): the character is released either way
    w.gm()->InitMap();
    EXPECT_EQ(BodyType(p), eng::RigidbodyType2D::Dynamic) << c.scene;
  }
}

TEST(GameManagerCreation, ManagerCreatedOnDemandStillLoadsListAndCharacter) {
  FlowWorld w;
  SceneOptions o;
  o.placeGameManager = false;
  w.AddLevel("L_1", o);
  w.Load("L_1");
  // the interface's base-speed read made it, before any frame
  GameManager* gm = w.g.rt.FindObjectOfType<GameManager>();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm, GameManager::Instance());
  EXPECT_EQ(gm->object().name(), "GameManager");
  ASSERT_NE(gm->Player(), nullptr);
  EXPECT_FLOAT_EQ(gm->CurConfig().Speed, 10);
}

// Kill the character and let the next frame handle it.
void Die(FlowWorld& w) {
  w.player()->isDead = true;
  w.Frame();
}

// Revive through the countdown and wait until the character lives again.
void Revive(FlowWorld& w) {
  w.gm()->Reborn();
  for (int i = 0; i < 400 && w.gm()->showDeath; ++i) w.Frame();
  ASSERT_FALSE(w.gm()->showDeath);
  ASSERT_FALSE(w.player()->isDead);
  w.Frame();
}

TEST(GameManagerDeath, TwoDeathsWithARevivalCountOncePerLoadOutsideEndless) {
  struct Case {
    const char* scene;
    int deathNumber;
    int endlessDeaths;
  };
  for (const Case& c : {Case{"L_1", 1, 0}, Case{"endless1", 0, 2}}) {
    FlowWorld w;
    SceneOptions o;
    o.mapReady = true;
    w.AddLevel(c.scene, o);
    w.Load(c.scene);
    w.Frames(3);
    EXPECT_FALSE(w.gm()->gameOver);
    EXPECT_TRUE(w.ui()->Btn_Resume->GetComponent<eng::Button>()->enabled());

    Die(w);
    EXPECT_TRUE(w.gm()->gameOver) << c.scene;
    EXPECT_TRUE(w.gm()->showDeath) << c.scene;
    // handled at once (sound, counters); the panel comes up 0.6 s of real time later
    EXPECT_FALSE(w.deadPanel()->activeSelf()) << c.scene;
    w.Frames(30);
    EXPECT_FALSE(w.deadPanel()->activeSelf()) << c.scene;
    w.Frames(7);
    EXPECT_TRUE(w.deadPanel()->activeSelf()) << c.scene;
    EXPECT_FALSE(w.ui()->pauseButton->activeSelf()) << c.scene;
    EXPECT_FALSE(w.ui()->Btn_Resume->GetComponent<eng::Button>()->enabled()) << c.scene;
    w.Frames(5);  // handled once, not every frame
    EXPECT_EQ(w.pref(PlayerData::kDeathNumber) + w.pref(PlayerData::kEndLessDeathNumber), 1) << c.scene;

    Revive(w);
    EXPECT_FALSE(w.gm()->gameOver) << c.scene;
    EXPECT_TRUE(w.ui()->Btn_Resume->GetComponent<eng::Button>()->enabled()) << c.scene;
    Die(w);
    EXPECT_TRUE(w.gm()->showDeath) << c.scene;
    EXPECT_EQ(w.pref(PlayerData::kDeathNumber), c.deathNumber) << c.scene;
    EXPECT_EQ(w.pref(PlayerData::kEndLessDeathNumber), c.endlessDeaths) << c.scene;
    // the story deaths of the final screen count as "deathNumber" does, and are saved
    EXPECT_EQ(PlayerData::TempData().deathCount, c.deathNumber) << c.scene;
    PlayerData::Data saved;
    std::string err;
    w.g.rt.Get<eng::FileWriter>()->Wait();
    PlayerData::FromJson(eng::files::Read(PlayerData::Path()).value_or("{}"), saved, err);
    EXPECT_EQ(saved.deathCount, c.deathNumber) << c.scene;
  }
}

TEST(GameManagerDeath, ARestartCountsAgain) {
  FlowWorld w;
  w.AddLevel("L_1", {.mapReady = true});
  w.Load("L_1");
  Die(w);
  w.gm()->NewGame();
  w.Frame();  // the load happens at the end of the frame
  ASSERT_FALSE(w.player()->isDead);
  Die(w);
  EXPECT_EQ(w.pref(PlayerData::kDeathNumber), 2);
  EXPECT_EQ(PlayerData::TempData().deathCount, 2);
}

// Escape and resume do nothing while dead: the menu closes itself and the death follows.
TEST(GameManagerDeath, DeathWithThePauseMenuUpClosesItAndShowsTheDeathPanel) {
  FlowWorld w;
  w.AddLevel("L_1", {.mapReady = true});
  w.Load("L_1");
  w.Frames(2);
  w.FrameWith([](eng::Input& in) { in.KeyDown(SDLK_ESCAPE); });
  EXPECT_TRUE(w.gm()->isPauseShow);
  w.Frames(20);  // the menu's 0.21 s of real time, then the game stops
  EXPECT_FLOAT_EQ(w.g.rt.time().timeScale(), 0);

  w.player()->isDead = true;
  w.Frame();
  EXPECT_FALSE(w.gm()->isPauseShow);
  EXPECT_FLOAT_EQ(w.g.rt.time().timeScale(), 1);
  EXPECT_TRUE(w.gm()->showDeath);
  w.Frames(37);
  EXPECT_TRUE(w.deadPanel()->activeSelf());
  EXPECT_EQ(w.pref(PlayerData::kDeathNumber), 1);
}

TEST(GameManagerInput, BackKeyOpensClosesAndIsIgnoredWhenDeadOrAfterTheGoal) {
  struct Case {
    const char* what;
    bool dead, goal, levelShow, pauseShow;
    bool pauseAfter;
  };
  const Case cases[] = {
      {"alive: opens", false, false, false, false, true},
      {"menu open: closes", false, false, false, true, false},
      {"level list open: closes", false, false, true, true, false},
      {"dead: ignored", true, false, false, false, false},
      {"after the goal: ignored", false, true, false, false, false},
  };
  for (const Case& c : cases) {
    FlowWorld w;
    w.AddLevel("L_1", {.mapReady = true});
    w.Load("L_1");
    GameManager* gm = w.gm();
    gm->isGoalShow = c.goal;
    gm->isLevelShow = c.levelShow;
    gm->isPauseShow = c.pauseShow;
    w.player()->isDead = c.dead;
    w.FrameWith([](eng::Input& in) { in.KeyDown(SDLK_ESCAPE); });
    EXPECT_EQ(gm->isPauseShow, c.pauseAfter) << c.what;
    if (!c.dead && !c.goal) {
      EXPECT_FALSE(gm->isLevelShow) << c.what;
    }
    if (c.levelShow && (c.dead || c.goal)) {
      EXPECT_TRUE(gm->isLevelShow) << c.what;
    }
  }
}

// Taps and the jump and switch keys reach a waiting line through the character (see the
// interface's dialog tests); Enter goes to it here.
TEST(GameManagerInput, EnterContinuesAWaitingLineOnceAndOnlyWhileTheLevelRuns) {
  FlowWorld w;
  w.AddLevel("L_1", {.mapReady = true, .extra = [](eng::Runtime& rt) {
                       auto* d = rt.CreateObject("Timeline")->AddComponent<eng::PlayableDirector>();
                       d->playOnAwake = false;
                       // an empty story of 60 s: plays until paused
                       d->playableAsset = std::make_shared<eng::TimelineAsset>();
                       d->playableAsset->authoredDuration = 60;
                       d->extrapolationMode = eng::DirectorWrapMode::Hold;
                     }});
  w.Load("L_1");
  GameManager* gm = w.gm();
  auto* director = w.g.rt.FindObjectOfType<eng::PlayableDirector>();
  director->Play();
  w.Frame();
  auto enter = [&w] {
    w.FrameWith([](eng::Input& in) { in.KeyDown(SDLK_RETURN); });
    w.FrameWith([](eng::Input& in) { in.KeyUp(SDLK_RETURN); });
  };

  // paused on a line, but not waiting: Enter does nothing
  gm->PauseTimeline(director);
  enter();
  EXPECT_EQ(director->state(), eng::PlayState::Paused);

  gm->gameState = GameManager::GameState::DialogWait;
  // with the pause menu up or after the goal, Enter belongs to the panels
  for (bool GameManager::*flag : {&GameManager::isPauseShow, &GameManager::isGoalShow}) {
    gm->*flag = true;
    enter();
    EXPECT_EQ(director->state(), eng::PlayState::Paused);
    gm->*flag = false;
  }
  enter();
  EXPECT_EQ(director->state(), eng::PlayState::Playing);
  // the line no longer waits: the next tap is the character's
  EXPECT_EQ(gm->gameState, GameManager::GameState::Playing);
  EXPECT_FALSE(gm->ContinueDialog());
}

// Counts physics steps and records each change of the subtitle with its step.
class StepRecorder : public eng::Component {
 public:
  int steps = 0;
  std::vector<std::pair<int, std::string>> changes;
  int aliveAt = -1;
  std::function<std::string()> read;
  std::function<bool()> alive;
  void FixedUpdate() override {
    ++steps;
    std::string t = read();
    if (changes.empty() || changes.back().second != t) changes.emplace_back(steps, t);
    if (aliveAt < 0 && alive()) aliveAt = steps;
  }
};

TEST(GameManagerRevival, CountdownSubtitlesOnPhysicsStepsThenRunsAtBaseSpeed) {
  FlowWorld w;
  w.AddLevel("L_1", {.mapReady = true});
  w.Load("L_1");
  w.Frames(2);
  Die(w);
  GameManager* gm = w.gm();
  PlayerMovement* p = w.player();
  p->anim->Play("idle");
  PlayerMovement::stableSpeed = 3;  // slowed down at death; the revival restores the base

  auto* rec = w.g.rt.CreateObject("rec")->AddComponent<StepRecorder>();
  rec->read = [&w] { return w.subtitle(); };
  rec->alive = [p] { return !p->isDead; };
  w.Frame();  // the recorder starts
  const int start = rec->steps;
  gm->Reborn();
  EXPECT_EQ(w.subtitle(), "3");  // the first step of the countdown runs at once

  // the countdown stands still while the game is paused
  w.Frames(30);
  w.g.rt.time().SetTimeScale(0);
  const int pausedAt = rec->steps;
  w.Frames(60);
  EXPECT_EQ(rec->steps, pausedAt);
  EXPECT_TRUE(p->isDead);
  w.g.rt.time().SetTimeScale(1);

  for (int i = 0; i < 400 && rec->aliveAt < 0; ++i) w.Frame();
  ASSERT_GE(rec->aliveAt, 0);
  // steps after Reborn at which each text was first seen
  std::vector<std::pair<int, std::string>> seen;
  for (auto& [s, t] : rec->changes)
    if (s > start) seen.emplace_back(s - start, t);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].second, "3");
  EXPECT_EQ(seen[0].first, 1);
  seen.erase(seen.begin());
  EXPECT_EQ(seen[0].second, "2");
  EXPECT_NEAR(seen[0].first, 50, 1);
  EXPECT_EQ(seen[1].second, "1");
  EXPECT_NEAR(seen[1].first, 100, 1);
  EXPECT_EQ(seen[2].second, "");
  EXPECT_NEAR(seen[2].first, 150, 1);
  // alive one physics step after the subtitle clears
  EXPECT_EQ(rec->aliveAt - start, seen[2].first + 1);

  EXPECT_FALSE(gm->showDeath);
  EXPECT_FALSE(p->isAnimDone);
  EXPECT_TRUE(p->anim->IsInState("run"));
  EXPECT_FLOAT_EQ(PlayerMovement::stableSpeed, SpeedController::Instance()->StableSpeed());
  EXPECT_FLOAT_EQ(PlayerMovement::stableSpeed, 10);
}

// A level on the headless platform, which can lose focus as a window or a phone does.
struct FocusWorld : FlowWorld {
  FocusWorld() {
    auto p = std::make_unique<eng::HeadlessPlatform>();
    platform = p.get();
    g.rt.SetPlatform(std::move(p));
    AddLevel("L_1", {.mapReady = true});
  }
  // The loss arrives with the next frame's events.
  void LoseFocus() {
    platform->SimulateFocusChange(false);
    Frame();
  }
  float timeScale() { return g.rt.time().timeScale(); }
  eng::HeadlessPlatform* platform;
};

TEST(GameManagerFocus, LossPausesARunningLevelAtOnceAndOnlyThen) {
  struct Case {
    const char* what;
    std::function<void(FocusWorld&)> before;
    bool pauses;
  };
  const Case cases[] = {
      {"running", [](FocusWorld&) {}, true},
      {"dead", [](FocusWorld& w) { Die(w); }, false},
      {"counting down to the revival",
       [](FocusWorld& w) {
         Die(w);
         w.gm()->Reborn();
         w.Frames(5);
       },
       false},
      {"at the goal", [](FocusWorld& w) { w.gm()->isGoalShow = true; }, false},
  };
  for (const Case& c : cases) {
    FocusWorld w;
    w.Load("L_1");
    w.Frames(2);
    c.before(w);
    const float scaleBefore = w.timeScale();
    w.LoseFocus();
    EXPECT_EQ(w.gm()->isPauseShow, c.pauses) << c.what;
    // stopped in the frame of the loss, not 0.21 s later
    EXPECT_FLOAT_EQ(w.timeScale(), c.pauses ? 0.0f : scaleBefore) << c.what;
    // coming back leaves the menu to the player
    w.platform->SimulateFocusChange(true);
    w.Frames(30);
    EXPECT_EQ(w.gm()->isPauseShow, c.pauses) << c.what;
    if (c.pauses) {
      EXPECT_FLOAT_EQ(w.timeScale(), 0.0f) << c.what;
    }
  }
}

TEST(GameManagerFocus, LossWhilePausedOrOnTheMenuChangesNothing) {
  {
    FocusWorld w;
    w.Load("L_1");
    w.Frames(2);
    w.FrameWith([](eng::Input& in) { in.KeyDown(SDLK_ESCAPE); });
    w.Frames(20);
    w.LoseFocus();
    // one menu open: closing it runs the game again and nothing stops it later
    w.gm()->StartCoroutine(w.ui()->ClosePauseMenu());
    w.Frames(30);
    EXPECT_FALSE(w.gm()->isPauseShow);
    EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
  }
  {
    FocusWorld w;
    w.Load("Menu");
    w.Frames(2);
    w.LoseFocus();
    w.Frames(20);
    EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
    EXPECT_FALSE(GameManager::HasInstance());
  }
}

TEST(GameManagerFocus, LossAndReturnInOnePumpStillPauses) {
  FocusWorld w;
  w.Load("L_1");
  w.Frames(2);
  w.platform->SimulateFocusChange(false);
  w.platform->SimulateFocusChange(true);
  w.Frame();
  EXPECT_TRUE(w.gm()->isPauseShow);
  EXPECT_FLOAT_EQ(w.timeScale(), 0.0f);
}

int gProgramHeard = 0;
void ProgramFocus(bool focused) {
  if (!focused) ++gProgramHeard;
}

TEST(GameManagerFocus, EachSceneManagerHooksInFrontOfTheProgramAndUnhooksOnLeaving) {
  gProgramHeard = 0;
  FocusWorld w;
  w.platform->onFocusChanged = &ProgramFocus;
  w.Load("L_1");
  for (int i = 0; i < 3; ++i) {
    w.gm()->NewGame();
    w.Frames(2);
  }
  w.LoseFocus();
  EXPECT_TRUE(w.gm()->isPauseShow);
  EXPECT_EQ(gProgramHeard, 1);
  w.gm()->MainMenu();
  w.Frames(2);
  w.platform->SimulateFocusChange(true);
  w.LoseFocus();
  EXPECT_EQ(gProgramHeard, 2);
  // back to the program's own callback, nothing of the gone managers left in front
  ASSERT_NE(w.platform->onFocusChanged.target<void (*)(bool)>(), nullptr);
  EXPECT_EQ(*w.platform->onFocusChanged.target<void (*)(bool)>(), &ProgramFocus);
}

TEST(GameManagerFocus, LossSavesAnUnsavedChangeButNoUntouchedRecord) {
  FocusWorld w;
  // a slow disk: the loss must wait for the write, which the system may cut off after it
  w.g.rt.AddSystem<eng::FileWriter>([](const std::string& path, const std::string& content, std::string* err) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return eng::files::WriteAtomic(path, content, err);
  });
  w.Load("L_1");
  w.Frames(2);
  const std::string file = PlayerData::Path();
  // the final goal reached: no pause menu there, but what the record holds is saved
  w.gm()->isGoalShow = true;
  w.LoseFocus();
  EXPECT_FALSE(eng::files::Exists(file));  // a new player's untouched record makes no file

  // a change of the record that no save has carried yet
  PlayerData::TempData().deathCount = 2;
  w.platform->SimulateFocusChange(true);
  w.LoseFocus();
  PlayerData::Data saved;
  std::string err;
  ASSERT_TRUE(PlayerData::FromJson(eng::files::Read(file).value_or(""), saved, err)) << err;
  EXPECT_EQ(saved.deathCount, 2);
  EXPECT_FALSE(w.gm()->isPauseShow);
}

TEST(GameManagerFocus, LossWritesTheLogFileBuffer) {
  FocusWorld w;
  w.Load("L_1");
  auto* logger = w.g.rt.CreateObject("Logger")->AddComponent<dichroma::Logger>();
  w.Frames(2);
  // what came before (stack traces naming the program's path, whose length depends on
  // where the test runs) goes to the file now, so the short line below stays buffered
  logger->Flush();
  w.g.rt.log().Message("the last line before the background");
  const std::string file = dichroma::Logger::FilePath();
  EXPECT_EQ(eng::files::Read(file).value_or("").find("the last line before the background"), std::string::npos)
      << "still in the buffer";
  w.LoseFocus();
  EXPECT_NE(eng::files::Read(file).value_or("").find("the last line before the background"), std::string::npos);
}

TEST(GameManagerScenes, NewGameNextLevelMainMenuAndTheLastScene) {
  FlowWorld w;
  w.AddLevel("L_1", {.mapReady = true});
  w.AddLevel("L_2", {.mapReady = true});
  w.Load("L_1");
  auto& sc = w.g.rt.scenes();

  GameManager* first = w.gm();
  first->NewGame();
  w.Frame();
  EXPECT_EQ(sc.activeScene().name(), "L_1");
  EXPECT_NE(w.gm(), first);

  w.gm()->NextLevel();
  w.Frame();
  EXPECT_EQ(sc.activeScene().name(), "L_2");

  // the last scene of the build: an error, and the level stays
  w.g.rt.log().ClearRecent();
  GameManager* last = w.gm();
  last->NextLevel();
  w.Frames(2);
  EXPECT_EQ(sc.activeScene().name(), "L_2");
  EXPECT_EQ(w.gm(), last);
  EXPECT_TRUE(w.g.rt.log().Contains("last scene of the build"));

  w.gm()->MainMenu();
  w.Frame();
  EXPECT_EQ(sc.activeScene().buildIndex(), 0);
}

}  // namespace
