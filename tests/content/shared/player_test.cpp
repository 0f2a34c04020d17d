// The character template on a Tiles/Ground floor: runs at the top speed, jumps as high
// as the speed list promises, switches colour with the world, and its animations call
// back into the game (dust, end of the death clip).
#include "engine/anim/animator.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/player/step_bump.hpp"
#include "tests/content/shared/shared_fixture.hpp"

namespace dichroma::test {
namespace {

// Covers the undisturbed run from spawn: no input, no obstacle, and the fault list compared at the
// end, so a problem reported in any of the 90 frames fails the test even if the motion is right.
TEST_F(SharedContent, CharacterRunsOnTheFloorAtTopSpeed) {
  LoadScene("Tutorial_Run", {Floor(60)});
  PlayerMovement* p = Player();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->object().tag(), "Player");
  EXPECT_TRUE(PlayerMovement::IsRed()) << "the first character of a run is red";
  rt.RunFrames(90);
  EXPECT_FALSE(p->isDead);
  EXPECT_TRUE(p->isGround);
  EXPECT_FLOAT_EQ(p->Rb()->velocity().x, 10);
  EXPECT_NEAR(p->transform().position().y, -0.5f, 0.1f) << "stands on the surface at -1";
  // 90 frames are 1.5 s at 60 Hz: 15 units at speed 10 from the start at x 0.5, so about 15.5. The
  // tolerance of 0.5 is three frames of running.
  EXPECT_NEAR(p->transform().position().x, 0.5f + 10 * 1.5f, 0.5f);
  EXPECT_EQ(Faults(), std::vector<std::string>{});
}

TEST_F(SharedContent, JumpRisesAsTheSpeedListSaysAndLands) {
  LoadScene("Tutorial_Jump", {Floor(80)});
  PlayerMovement* p = Player();
  ASSERT_NE(p, nullptr);
  // The character has to stand before the press: y0 is the height the rise is measured from, so it
  // must be the resting height.
  rt.RunFrames(20);
  ASSERT_TRUE(p->isGround);
  const float y0 = p->transform().position().y;
  pressed.push_back("Jump");
  float top = y0;
  int airborne = 0, landedAt = -1;
  // The flight takes 2 x 15 / 39.24 = 0.76 s, about 46 frames, so 90 leave room for the landing.
  // If it never comes, landedAt stays -1.
  for (int i = 0; i < 90 && landedAt < 0; ++i) {
    rt.RunFrames(1);
    top = std::max(top, p->transform().position().y);
    // Grounded frames before take-off must not pass for a landing, so one counts only after more
    // than five frames in the air.
    if (!p->isGround) ++airborne;
    else if (airborne > 5) landedAt = i;
  }
  // jump force 15 with gravity 9.81 x 4 (entry 0): 225 / 78.5 = 2.87 units up
  EXPECT_NEAR(top - y0, 2.87f, 0.3f);
  EXPECT_GT(landedAt, 0) << "never landed";
  EXPECT_FALSE(p->isDead);
  EXPECT_FLOAT_EQ(p->Rb()->velocity().x, 10);
}

TEST_F(SharedContent, SwitchTurnsTheCharacterAndTheWorldBlue) {
  // The blocks hang at y 3, above the runner's path, and the few frames of this test end well
  // before x 4, so only the colour switch can change them.
  LoadScene("Tutorial_Switch", {Floor(60), At("World/RedBlock", 4, 3), At("World/BlueBlock", 6, 3)});
  PlayerMovement* p = Player();
  ASSERT_NE(p, nullptr);
  rt.RunFrames(5);
  auto* red = rt.Find("RedBlock");
  auto* blue = rt.Find("BlueBlock");
  ASSERT_TRUE(red && blue);
  EXPECT_TRUE(red->GetComponent<eng::Collider2D>()->enabled());
  EXPECT_FALSE(blue->GetComponent<eng::Collider2D>()->enabled());

  pressed.push_back("Switch");
  rt.RunFrames(3);
  EXPECT_FALSE(PlayerMovement::IsRed());
  EXPECT_FALSE(red->GetComponent<eng::Collider2D>()->enabled());
  EXPECT_FLOAT_EQ(red->GetComponent<eng::SpriteRenderer>()->color.a, 0.4f);
  EXPECT_TRUE(blue->GetComponent<eng::Collider2D>()->enabled());
  EXPECT_FLOAT_EQ(blue->GetComponent<eng::SpriteRenderer>()->color.a, 1.0f);
  EXPECT_EQ(p->anim->controller, p->blueController);
  // Without this the check above would also pass if both colours shared one controller.
  EXPECT_NE(p->redController, p->blueController);
  EXPECT_TRUE(p->isGround) << "the floor is neutral: it stays solid";
}

TEST_F(SharedContent, AnimationsShowDustAndReportTheEndOfTheDeath) {
  LoadScene("Tutorial_Anim", {Floor(60), At("World/Spike", 8, -0.75f)});
  PlayerMovement* p = Player();
  ASSERT_NE(p, nullptr);
  eng::Object* dust = p->dust.Get();
  ASSERT_NE(dust, nullptr);
  bool dustShown = false, dustHiddenAgain = false;
  // The spike is 7.5 units from the start, about 45 frames at speed 10; the rest of the 150 are
  // for the death clip to play out.
  for (int i = 0; i < 150 && !p->isAnimDone; ++i) {
    rt.RunFrames(1);
    // Hidden counts only after shown, so dust that never appears cannot satisfy the second flag.
    if (dust->activeSelf()) dustShown = true;
    else if (dustShown) dustHiddenAgain = true;
  }
  EXPECT_TRUE(dustShown) << "the run clip calls SetDustFX";
  EXPECT_TRUE(dustHiddenAgain) << "the dust hides itself when its puff ends";
  EXPECT_TRUE(p->isDead) << "the spike at x 8 kills";
  EXPECT_TRUE(p->isAnimDone) << "the death clip calls AnimDone at its end";
  EXPECT_LT(p->transform().position().x, 9);
}

}  // namespace
}  // namespace dichroma::test

namespace dichroma::test {
namespace {

// A neutral block on the floor at x 4..6 whose top is `h` above the floor surface (y -1).
nlohmann::json Step(float h) {
  // The centre is raised by half the height to keep the bottom on the floor: h 0.5 puts it at y
  // -0.75 and the top at -0.5.
  return {{"name", "Step"},
          {"layer", 3},
          {"transform", {{"position", {5, -1 + h / 2, 0}}}},
          {"components", {{{"type", "BoxCollider2D"}, {"fields", {{"size", {2, h}}, {"friction", 0}}}}}}};
}

// Which steps the character runs over and which stop it (content/shared/README.md says
// the same): a stop shows the bump puff at its front and plays the thud, once.
TEST_F(SharedContent, StepsItCannotClimbStopItWithOneBump) {
  struct Case {
    float h;
    bool climbs;
  };
  // The tallest step still climbed is 0.07 and the lowest that stops the run 0.1, so the limit is
  // pinned between them.
  for (const Case c : {Case{0.04f, true}, Case{0.07f, true}, Case{0.1f, false}, Case{0.15f, false}, Case{0.5f, false},
                       Case{1.0f, false}}) {
    SCOPED_TRACE("step " + std::to_string(c.h));
    PlayerMovement::ResetColourFlag();
    LoadScene("Tutorial_Step", {Floor(60), Step(c.h)});
    PlayerMovement* p = Player();
    ASSERT_NE(p, nullptr);
    auto* bump = p->GetComponent<StepBump>();
    ASSERT_NE(bump, nullptr);
    eng::Object* puff = bump->effect.Get();
    ASSERT_NE(puff, nullptr);
    // The count is taken before the run and subtracted later, so sounds from earlier cases do not
    // matter.
    const size_t sounds = BumpSounds();
    bool puffSeen = false;
    for (int i = 0; i < 120; ++i) {
      rt.RunFrames(1);
      // The puff is gone again by the last frame, so its appearance has to be remembered as it
      // happens.
      puffSeen = puffSeen || puff->activeSelf();
    }
    // The block ends at x 6, so x above 7 means it was crossed; two seconds at full speed would
    // cover 20 units.
    EXPECT_EQ(p->transform().position().x > 7, c.climbs) << "x " << p->transform().position().x;
    EXPECT_EQ(bump->bumps(), c.climbs ? 0 : 1);
    EXPECT_EQ(puffSeen, !c.climbs);
    EXPECT_EQ(BumpSounds() - sounds, c.climbs ? 0u : 1u);
    if (!c.climbs) {
      EXPECT_FALSE(puff->activeSelf()) << "the puff hides again while the character stays stopped";
      EXPECT_FALSE(p->isDead);
    }
  }
}

}  // namespace
}  // namespace dichroma::test
