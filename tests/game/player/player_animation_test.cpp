/*
 * Checks that the animator's parameters follow the character's movement, and that touches in the
 * lower left show the two colour effects in turn. The animation test lets the character settle on
 * the floor, changes its speed or makes it jump, then reads the parameters after further frames.
 * The effect tests share FxWorld, which adds two inactive effect objects and an FXChange to a
 * CharacterWorld. Its Tap spends one frame with the touch down and one with it lifted, so each tap
 * is a complete touch.
 */
#include "game/player/player_animation.hpp"

#include <gtest/gtest.h>

#include "game/player/color_change_fx.hpp"
#include "game/player/fx_change.hpp"
#include "tests/game/player/character_world.hpp"

namespace dichroma::test {
namespace {

TEST(PlayerAnimationTest, FeedsSpeedVelocityJumpAndGround) {
  struct Case {
    float run;
    float speed;
  };
  // The animator gets the size of the speed without its sign: a run of -3 must arrive as 3.
  for (Case c : {Case{0, 0}, Case{-3, 3}, Case{8, 8}}) {
    SCOPED_TRACE(c.run);
    CharacterWorld w;
    w.Load();
    w.Settle(30);
    PlayerMovement::stableSpeed = c.run;
    w.Frames(5);
    EXPECT_FLOAT_EQ(w.anim().GetFloat("speed"), c.speed);
    EXPECT_TRUE(w.anim().GetBool("ground"));
    EXPECT_FALSE(w.anim().GetBool("jump"));
  }
  CharacterWorld w;
  w.Load();
  w.Settle(30);
  w.Press("Jump");
  w.StepFrame();
  w.Frame();
  EXPECT_GT(w.anim().GetFloat("velocityY"), 10.0f);
  EXPECT_TRUE(w.anim().GetBool("jump"));
  // Below -1 the character is clearly falling, so the next frame must show a negative velocityY
  // with ground off.
  ASSERT_TRUE(w.RunUntil([&] { return w.body().velocity().y < -1; }));
  w.Frame();
  EXPECT_LT(w.anim().GetFloat("velocityY"), 0.0f);
  EXPECT_FALSE(w.anim().GetBool("ground"));
}

// Effects on the character for touches in the lower left, alternating blue then red.
struct FxWorld {
  CharacterWorld w;
  eng::Object* blue = nullptr;
  eng::Object* red = nullptr;
  FXChange* fx = nullptr;
  FxWorld() {
    w.Load();
    auto& rt = w.g.rt;
    blue = rt.CreateObject("TurnBlue");
    red = rt.CreateObject("TurnRed");
    for (auto* o : {blue, red}) {
      o->AddComponent<ColorChangeFX>();
      o->SetActive(false);
    }
    eng::Object* host = rt.CreateObject("FX");
    // Inactive while the fields are filled, so that FXChange becomes active with charaIn and both
    // effects already set.
    host->SetActive(false);
    fx = host->AddComponent<FXChange>();
    fx->charaIn = &w.player->object();
    fx->turnBlueFX = blue;
    fx->turnRedFX = red;
    host->SetActive(true);
    w.Settle(10);
  }
  void Tap(eng::Vec2 p) {
    w.TouchDown(p);
    w.Frame();
    w.TouchUp(p);
    w.Frame();
  }
};

TEST(FXChangeTest, AlternatesOnePerTouchAndFinishHides) {
  FxWorld f;
  const eng::Vec2 lowLeft{100, 100};
  f.w.TouchDown(lowLeft);
  f.w.Frame();
  EXPECT_TRUE(f.blue->activeSelf());
  EXPECT_FALSE(f.red->activeSelf());
  const eng::Vec3 d = f.blue->transform().position() - f.w.pos();
  EXPECT_NEAR(d.x, 0, 0.2f);  // placed at the character (which ran on one frame since)
  EXPECT_NEAR(d.y, 0, 1e-3);
  // held: nothing more
  f.blue->GetComponent<ColorChangeFX>()->Finish();
  EXPECT_FALSE(f.blue->activeSelf());
  f.w.Frames(5);
  EXPECT_FALSE(f.blue->activeSelf());
  EXPECT_FALSE(f.red->activeSelf());
  f.w.TouchUp(lowLeft);
  f.w.Frame();
  // upper half or right half: no effect and no advance
  f.Tap({100, 700});
  f.Tap({1000, 100});
  EXPECT_FALSE(f.red->activeSelf());
  f.Tap(lowLeft);
  EXPECT_TRUE(f.red->activeSelf());
  EXPECT_FALSE(f.blue->activeSelf());
}

TEST(FXChangeTest, HeldBackWhileDeadGoalOrPauseButEndStillRearms) {
  struct Case {
    const char* name;
    std::function<void(FxWorld&, bool)> set;
  };
  const std::vector<Case> cases = {
      {"dead", [](FxWorld& f, bool on) { f.w.player->isDead = on; }},
      {"goal", [](FxWorld& f, bool on) { f.w.gm->isGoalShow = on; }},
      {"pause", [](FxWorld& f, bool on) { f.w.gm->isPauseShow = on; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FxWorld f;
    c.set(f, true);
    // The whole touch, press and lift, passes while the state holds; it is cleared only
    // afterwards.
    f.Tap({100, 100});
    EXPECT_FALSE(f.blue->activeSelf());
    c.set(f, false);
    // not advanced: the next effect is still the turn-blue one, and the lift re-armed
    f.Tap({100, 100});
    EXPECT_TRUE(f.blue->activeSelf());
    EXPECT_FALSE(f.red->activeSelf());
  }
}

}  // namespace
}  // namespace dichroma::test
