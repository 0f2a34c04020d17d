// The character template on a Tiles/Ground floor: runs at the top speed, jumps as high
// as the speed list promises, switches colour with the world, and its animations call
// back into the game (dust, end of the death clip).
#include "engine/anim/animator.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/content/shared/shared_fixture.hpp"

namespace dichroma::test {
namespace {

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
  EXPECT_NEAR(p->transform().position().x, 0.5f + 10 * 1.5f, 0.5f);
  EXPECT_EQ(Faults(), std::vector<std::string>{});
}

TEST_F(SharedContent, JumpRisesAsTheSpeedListSaysAndLands) {
  LoadScene("Tutorial_Jump", {Floor(80)});
  PlayerMovement* p = Player();
  ASSERT_NE(p, nullptr);
  rt.RunFrames(20);
  ASSERT_TRUE(p->isGround);
  const float y0 = p->transform().position().y;
  pressed.push_back("Jump");
  float top = y0;
  int airborne = 0, landedAt = -1;
  for (int i = 0; i < 90 && landedAt < 0; ++i) {
    rt.RunFrames(1);
    top = std::max(top, p->transform().position().y);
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
  for (int i = 0; i < 150 && !p->isAnimDone; ++i) {
    rt.RunFrames(1);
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
