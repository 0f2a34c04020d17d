#include "game/player/player_movement.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "tests/game/player/character_world.hpp"

namespace dichroma::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(PlayerMovementTest, RunsOnTheFloorAtTheBaseSpeed) {
  CharacterWorld w;
  w.Load();
  ASSERT_NE(w.player, nullptr);
  w.Settle();
  EXPECT_TRUE(w.player->isGround);
  EXPECT_FALSE(w.player->isJump);
  EXPECT_FLOAT_EQ(PlayerMovement::stableSpeed, 8);
  EXPECT_NEAR(w.body().velocity().x, 8, 1e-4);
  EXPECT_NEAR(w.pos().y, 0.5, 0.05);
  EXPECT_FLOAT_EQ(w.body().gravityScale, 1);
}

TEST(PlayerMovementTest, DeathLineIsInclusiveAndDeathHoldsTheBody) {
  struct Case {
    float height;
    bool dead;
  };
  for (Case c : {Case{-12.0f, true}, Case{-11.99f, false}, Case{-13.0f, true}}) {
    SCOPED_TRACE(c.height);
    CharacterWorld w;
    w.Load();
    w.Settle(10);
    // held in place so the physics step cannot move it off the tested height
    w.body().SetBodyType(eng::RigidbodyType2D::Static);
    w.player->transform().SetPosition({3, c.height, 0});
    w.Frame();
    EXPECT_EQ(w.player->isDead, c.dead);
    EXPECT_EQ(w.anim().GetBool("dead"), c.dead);
    if (!c.dead) continue;
    w.body().SetBodyType(eng::RigidbodyType2D::Dynamic);
    w.Frames(3);
    EXPECT_EQ(w.body().velocity(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(w.body().gravityScale, 0);
    EXPECT_TRUE(w.gm->gameOver);
  }
}

// A press is acted on in the first physics step after the frame that stamped it, whether
// that step runs in the same frame (30, 60 fps) or a later one (120, 144 fps).
TEST(PlayerMovementTest, JumpPressActsInTheFirstPhysicsStepAfterIt) {
  for (double fps : {30.0, 50.0, 60.0, 120.0, 144.0, 240.0}) {
    SCOPED_TRACE(fps);
    CharacterWorld w;
    w.Load();
    w.Settle(120);
    const double dt = 1.0 / fps;
    // line the frames up so that the press frame has no step due at high rates
    const double before = w.g.rt.time().fixedTime();
    w.Press("Jump");
    int frames = 0;
    while (w.g.rt.time().fixedTime() == before && frames < 20) {
      w.Frame(dt);
      ++frames;
    }
    ASSERT_GT(w.g.rt.time().fixedTime(), before);
    // one step after the jump: 15 less one step of gravity (scale 1 on the ground)
    EXPECT_GT(w.body().velocity().y, 14.0f);
    EXPECT_TRUE(w.player->isJump);
    EXPECT_FALSE(w.player->CanJump());
  }
}

// The same input at several frame rates puts the character at the same place at the same
// game times: fixed physics steps, presses taken in the first step after their frame. From
// 50 fps on, a press frame at a step boundary holds exactly that step, so the runs match;
// a 30 fps frame holds up to two steps and its press acts at the first, one step earlier.
TEST(PlayerMovementTest, SameRunAtEveryFrameRate) {
  struct Sample {
    double t;
    eng::Vec3 p;
  };
  auto run = [](int fps) {
    WorldConfig c;
    c.doubleJumpTimes = 1;
    CharacterWorld w(c);
    w.Load();
    const int half = fps / 2;
    std::vector<Sample> out;
    for (int i = 1; i <= 8 * half; ++i) {
      // half seconds 2 and 3: ground jump and mid-air jump; 5: colour switch; 6: jump
      if (i == 2 * half || i == 3 * half || i == 6 * half) w.Press("Jump");
      if (i == 5 * half) w.Press("Switch");
      w.Frame(1.0 / fps);
      if (i % half == 0) out.push_back({w.time(), w.pos()});
    }
    return out;
  };
  const auto ref = run(60);
  ASSERT_EQ(ref.size(), 8u);
  for (int fps : {30, 120, 144}) {
    SCOPED_TRACE(fps);
    const auto got = run(fps);
    ASSERT_EQ(got.size(), ref.size());
    // one step of a jump's climb at most
    const float yTol = fps < 50 ? 0.35f : 1e-3f;
    for (size_t i = 0; i < ref.size(); ++i) {
      EXPECT_NEAR(got[i].t, ref[i].t, 1e-9);
      EXPECT_NEAR(got[i].p.x, ref[i].p.x, 1e-3) << "at " << ref[i].t << " s";
      EXPECT_NEAR(got[i].p.y, ref[i].p.y, yTol) << "at " << ref[i].t << " s";
    }
  }
  // the run did jump twice: at 2 s it is high above the floor
  EXPECT_GT(ref[3].p.y, 5.0f);
  EXPECT_FALSE(PlayerMovement::IsRed());
}

TEST(PlayerMovementTest, MidAirJumpUsesTheStockOnceThenHighPressesAreRefused) {
  WorldConfig c;
  c.doubleJumpTimes = 1;
  CharacterWorld w(c);
  w.Load();
  std::vector<int> heard;
  w.player->UpdateJumpTimes.Add([&](int n) { heard.push_back(n); });
  w.Settle();
  w.Press("Jump");
  w.Frames(20);
  ASSERT_FALSE(w.player->isGround);
  const float vyBefore = w.body().velocity().y;
  w.Press("Jump");
  w.StepFrame();
  EXPECT_GT(w.body().velocity().y, 14.0f);
  EXPECT_LT(vyBefore, 10.0f);
  EXPECT_EQ(w.player->DoubleJumpTimes(), 0);
  EXPECT_EQ(heard, std::vector<int>{0});
  // high in the air, stock empty, last switch long ago
  w.Frames(10);
  w.Press("Jump");
  w.Frame();
  EXPECT_FALSE(w.player->CanJump());
  ASSERT_TRUE(w.RunUntil([&] { return w.player->isGround; }));
  w.Frames(5);
  EXPECT_FALSE(w.player->isJump);
}

TEST(PlayerMovementTest, EmptyStockPressNearTheGroundWaitsForLanding) {
  CharacterWorld w;
  w.Load();
  w.Settle();
  w.Press("Jump");
  w.Frames(15);
  // rising, far above: refused
  w.Press("Jump");
  w.Frame();
  EXPECT_FALSE(w.player->CanJump());
  // falling, feet within the ray (0.1 + 0.5) of the floor but not yet on it
  ASSERT_TRUE(w.RunUntil([&] {
    const float feet = w.pos().y - 0.5f;
    return w.body().velocity().y < 0 && feet < 0.55f;
  }));
  ASSERT_FALSE(w.player->isGround);
  w.Press("Jump");
  w.Frame();
  EXPECT_TRUE(w.player->CanJump() || w.body().velocity().y > 10.0f);
  ASSERT_TRUE(w.RunUntil([&] { return w.body().velocity().y > 10.0f; }, 30));
  EXPECT_FALSE(w.player->CanJump());
  EXPECT_TRUE(w.player->isJump);
}

TEST(PlayerMovementTest, WalkingOffALedgeNeedsARecentSwitchToJump) {
  for (bool switchFirst : {false, true}) {
    SCOPED_TRACE(switchFirst);
    WorldConfig c;
    c.doubleJumpTimes = 1;
    c.floorEnd = 6;
    CharacterWorld w(c);
    w.Load();
    w.Settle(30);
    ASSERT_TRUE(w.RunUntil([&] { return w.pos().y < -1.5f; }));
    EXPECT_FALSE(w.player->isJump);
    if (switchFirst) {
      w.Press("Switch");
      w.Frame();
    }
    w.Press("Jump");
    w.StepFrame();
    if (switchFirst) {
      // accepted, and the stock turns it into a mid-air jump at once
      EXPECT_GT(w.body().velocity().y, 14.0f);
      EXPECT_EQ(w.player->DoubleJumpTimes(), 0);
    } else {
      EXPECT_FALSE(w.player->CanJump());
      EXPECT_LT(w.body().velocity().y, 0);
      EXPECT_EQ(w.player->DoubleJumpTimes(), 1);
    }
  }
}

TEST(PlayerMovementTest, SwitchGraceAcceptsAtPointThreeAndRefusesAtPointThreeOne) {
  struct Case {
    double gap;
    bool accepted;
  };
  for (Case c : {Case{0.3, true}, Case{0.31, false}}) {
    SCOPED_TRACE(c.gap);
    CharacterWorld w;
    w.Load();
    w.Settle();
    w.Press("Jump");
    w.Frames(6);
    w.Press("Switch");
    w.Frame();
    // one frame of exactly the gap, with the jump press in it
    w.Press("Jump");
    w.Frame(c.gap);
    ASSERT_GT(w.pos().y - 0.5f, 1.0f);
    EXPECT_EQ(w.player->CanJump(), c.accepted);
    ASSERT_TRUE(w.RunUntil([&] { return w.player->isGround; }));
    w.Frames(3);
    // an accepted press is performed on landing
    EXPECT_EQ(w.body().velocity().y > 10.0f, c.accepted);
  }
}

TEST(PlayerMovementTest, SwitchRefusedUnderGoalPauseAndDeath) {
  struct Case {
    const char* name;
    std::function<void(CharacterWorld&)> set;
  };
  const std::vector<Case> cases = {
      {"goal", [](CharacterWorld& w) { w.gm->isGoalShow = true; }},
      {"pause", [](CharacterWorld& w) { w.gm->isPauseShow = true; }},
      {"dead",
       [](CharacterWorld& w) {
         w.player->isDead = true;
         w.Frame();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterWorld w;
    w.Load();
    w.Settle(10);
    c.set(w);
    const bool red = PlayerMovement::IsRed();
    w.Press("Switch");
    w.Frames(2);
    EXPECT_EQ(PlayerMovement::IsRed(), red);
    // a jump is refused the same way
    w.Press("Jump");
    w.Frames(2);
    EXPECT_FALSE(w.player->isJump);
  }
  // and without any of them the switch goes through
  CharacterWorld w;
  w.Load();
  w.Settle(10);
  w.Press("Switch");
  w.Frame();
  EXPECT_FALSE(PlayerMovement::IsRed());
}

TEST(PlayerMovementTest, OnOffTriggerSwitchesEvenAfterTheGoal) {
  CharacterWorld w;
  w.Load([](eng::Runtime& rt) { MakeBox(rt, "OnOff", {4, 1}, {0.2f, 2}, true, "OnOff"); });
  w.gm->isGoalShow = true;
  ASSERT_TRUE(PlayerMovement::IsRed());
  ASSERT_TRUE(w.RunUntil([&] { return w.pos().x > 6; }));
  EXPECT_FALSE(PlayerMovement::IsRed());
}

TEST(PlayerMovementTest, SpikeTriggerKillsAndStops) {
  CharacterWorld w;
  w.Load([](eng::Runtime& rt) { MakeBox(rt, "Spike", {4, 0.5f}, {0.5f, 0.5f}, true, "Spike"); });
  ASSERT_TRUE(w.RunUntil([&] { return w.player->isDead; }));
  EXPECT_FLOAT_EQ(PlayerMovement::stableSpeed, 0);
  const float x = w.pos().x;
  w.Frames(30);
  EXPECT_NEAR(w.pos().x, x, 1e-3);
  // presses while dead are dropped, not replayed after revival
  w.Press("Jump");
  w.Press("Switch");
  const bool red = PlayerMovement::IsRed();
  w.Frame();
  w.player->isDead = false;
  w.Frames(3);
  EXPECT_EQ(PlayerMovement::IsRed(), red);
  EXPECT_FALSE(w.player->isJump);
}

TEST(PlayerMovementTest, OverlappingBumpsRestoreTwoSecondsAfterTheFirst) {
  // at speed 4 after the first bump, the second lies 0.5 s further on
  CharacterWorld w;
  w.Load([](eng::Runtime& rt) {
    MakeBox(rt, "Bump1", {4, 0.5f}, {0.1f, 1}, true, "speedBump");
    MakeBox(rt, "Bump2", {6, 0.5f}, {0.1f, 1}, true, "speedBump");
  });
  ASSERT_TRUE(w.RunUntil([&] { return PlayerMovement::stableSpeed == 4; }));
  const double t1 = w.time();
  ASSERT_TRUE(w.RunUntil([&] { return w.CountLog("减速") == 2; }));
  EXPECT_NEAR(w.time() - t1, 0.5, 0.06);
  ASSERT_TRUE(w.RunUntil([&] { return w.time() >= t1 + 1.95; }));
  EXPECT_FLOAT_EQ(PlayerMovement::stableSpeed, 4);
  ASSERT_TRUE(w.RunUntil([&] { return PlayerMovement::stableSpeed == 8; }));
  EXPECT_NEAR(w.time() - t1, 2.0, 0.04);
  EXPECT_EQ(w.CountLog("减速结束"), 1);
  ASSERT_TRUE(w.RunUntil([&] { return w.time() >= t1 + 2.6; }));
  EXPECT_EQ(w.CountLog("减速结束"), 2);
  EXPECT_FLOAT_EQ(PlayerMovement::stableSpeed, 8);
}

// Each character starts red, whatever colour the previous scene (or the previous try of
// this one) ended in: a tutorial's hint is then true for the colour the player arrives in.
TEST(PlayerMovementTest, EveryCharacterStartsRedWhateverTheLastSceneEndedIn) {
  CharacterWorld w;
  w.Load();
  EXPECT_TRUE(PlayerMovement::IsRed());
  w.Frame();
  EXPECT_EQ(w.anim().controller->address, "RedController");
  for (bool endedRed : {true, false, false, true}) {
    PlayerMovement::SetColourFlag(endedRed);
    w.Reload();
    EXPECT_TRUE(PlayerMovement::IsRed()) << "the last scene ended " << (endedRed ? "red" : "blue");
    w.Frame();
    EXPECT_EQ(w.anim().controller->address, "RedController");
  }
}

TEST(PlayerMovementTest, PublicOperations) {
  CharacterWorld w;
  w.Load();
  w.Settle(10);
  std::vector<int> heard;
  w.player->UpdateJumpTimes.Add([&](int n) { heard.push_back(n); });
  w.player->SetDoubleJumpTimes(w.player->DoubleJumpTimes() + 1);
  EXPECT_EQ(heard, std::vector<int>{1});

  w.Press("Switch");
  w.Frame();
  ASSERT_FALSE(PlayerMovement::IsRed());
  w.player->ResetToRed();
  EXPECT_TRUE(PlayerMovement::IsRed());
  EXPECT_EQ(w.anim().controller->address, "RedController");

  eng::Object* dust = w.player->dust.Get();
  ASSERT_NE(dust, nullptr);
  EXPECT_FALSE(dust->activeSelf());
  w.player->SetDustFX();
  EXPECT_TRUE(dust->activeSelf());
  const eng::Vec3 d = dust->transform().position() - w.pos();
  EXPECT_NEAR(d.x, -0.1f, 1e-5);
  EXPECT_NEAR(d.y, -0.2f, 1e-5);

  EXPECT_FALSE(w.player->isAnimDone);
  w.player->AnimDone();
  EXPECT_TRUE(w.player->isAnimDone);
}

TEST(PlayerMovementTest, AnimationEventsReachTheCharacter) {
  CharacterWorld w;
  w.g.Write("events.controller.json", R"({"parameters": [{"name": "dead", "type": "bool"}],
    "layers": [{"name": "Base", "states": [{"name": "run", "clip": {"length": 0.5, "loop": true,
      "events": [{"time": 0.1, "function": "SetDustFX"}, {"time": 0.2, "function": "AnimDone"}]}}]}]})");
  w.manifest.push_back({{"address", "Events"}, {"file", "events.controller.json"}, {"type", "controller"}});
  w.g.SetManifest(w.manifest);
  w.Load();
  auto h = w.g.catalogue().LoadAssetAsync<eng::AnimatorController>("Events");
  h.WaitForCompletion();
  ASSERT_TRUE(h.Result());
  w.player->redController = w.player->blueController = h.Result();
  w.Frames(20);
  EXPECT_TRUE(w.player->dust->activeSelf());
  EXPECT_TRUE(w.player->isAnimDone);
}

TEST(PlayerMovementTest, TouchHalvesAreSizedAndWired) {
  CharacterWorld w;
  eng::Vec2 canvasSize;
  w.Load([&](eng::Runtime& rt) {
    eng::Object* canvas = rt.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::Object* ui = rt.CreateObject("UIManager", canvas);
    ui->AddComponent<eng::UIRect>();
    for (const char* n : {"switch", "jump"}) rt.CreateObject(n, ui)->AddComponent<eng::UIRect>();
  });
  eng::Object* ui = w.g.rt.Find("UIManager");
  ASSERT_NE(ui, nullptr);
  canvasSize = w.g.rt.FindObjectOfType<eng::Canvas>()->size();
  w.Settle();
  for (const char* n : {"switch", "jump"}) {
    eng::Object* half = ui->FindChild(n);
    ASSERT_NE(half->GetComponent<PlayerMovement::act>(), nullptr) << n;
    const eng::Vec2 s = half->GetComponent<eng::UIRect>()->size();
    EXPECT_NEAR(s.x, canvasSize.x * 0.5f, 1e-3) << n;
    EXPECT_NEAR(s.y, canvasSize.y, 1e-3) << n;
  }
  eng::PointerEventData e;
  ui->FindChild("switch")->GetComponent<PlayerMovement::act>()->OnPointerDown(e);
  EXPECT_FALSE(PlayerMovement::IsRed());
  ui->FindChild("jump")->GetComponent<PlayerMovement::act>()->OnPointerDown(e);
  EXPECT_TRUE(w.player->CanJump());
  w.StepFrame();
  EXPECT_GT(w.body().velocity().y, 14.0f);
}

}  // namespace
}  // namespace dichroma::test
