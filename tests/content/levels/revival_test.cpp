// Revival by advertisement on the real content, in every kind of scene: the character
// falls to its death into a pit, the player watches the ad, and after the countdown the
// character stands on the floor in sight of the camera and runs on for two seconds
// without any input.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "engine/anim/animator.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/maps/camera_follow.hpp"
#include "game/maps/map_generator.hpp"
#include "game/player/player_movement.hpp"
#include "game/player/step_bump.hpp"
#include "tests/content/game_content.hpp"

namespace dichroma::test {
namespace {

class RevivalContent : public GameContent<> {
 protected:
  // One frame; catalogue loads finish on a worker, so give it a moment.
  void Frame() {
    rt.Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  PlayerMovement* Player() { return GameManager::Instance()->Player(); }
  eng::Button* Reborn() { return rt.Find("UIManager/deadPanel/reborn")->GetComponent<eng::Button>(); }
  // The height the camera looks at, less its authored offset: the character's height
  // when the view is on it.
  float CameraAim() {
    auto* follow = rt.FindObjectOfType<CameraFollow>();
    return follow->transform().position().y - follow->offset.y;
  }
};

TEST_F(RevivalContent, WatchedAdStandsTheCharacterOnTheFloorInViewAndItRunsOn) {
  for (const std::string scene : {"Tutorial_1", "Tutorial_2", "Tutorial_3", "L_1", "L_3", "L_5", "F_1", "endless1"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(rt.scenes().LoadSceneNow(scene));
    for (int i = 0; i < 3000 && !GameManager::Instance()->mapReady; ++i) Frame();
    ASSERT_TRUE(GameManager::Instance()->mapReady || scene.rfind("Tutorial", 0) == 0);
    for (int i = 0; i < 90; ++i) Frame();
    PlayerMovement* p = Player();
    ASSERT_NE(p, nullptr);
    ASSERT_FALSE(p->isDead);

    // a fall into a pit: the camera follows it down past its dead zone, then the death line
    eng::Vec3 at = p->transform().position();
    p->transform().SetPosition({at.x, -8.3f, 0});
    for (int i = 0; i < 120 && !p->isDead; ++i) Frame();
    ASSERT_TRUE(p->isDead);
    ASSERT_LT(CameraAim(), -7.0f);
    for (int i = 0; i < 150 && !Reborn()->IsInteractable(); ++i) Frame();
    ASSERT_TRUE(Reborn()->IsInteractable()) << "no death panel, or no ad loaded";

    Reborn()->Press();
    for (int i = 0; i < 60 * 12 && p->isDead; ++i) {
      Frame();
      ASSERT_NE(p->anim->currentStateName(), "dead") << "the death pose during the ad or the countdown";
      ASSERT_NEAR(p->transform().position().y, -0.5f, 0.01f) << "not held on the floor";
    }
    ASSERT_FALSE(p->isDead) << "the ad and the countdown did not end";
    EXPECT_NEAR(CameraAim(), p->transform().position().y, 1.0f) << "the camera still looks into the pit";
    EXPECT_TRUE(AudioManager::Instance()->bgmPlayer()->isPlaying()) << "the music stayed stopped";

    const float x0 = p->transform().position().x;
    for (int i = 0; i < 120; ++i) {
      Frame();
      ASSERT_FALSE(p->isDead) << "died " << i << " frames after the revival at x " << p->transform().position().x;
    }
    EXPECT_TRUE(p->isGround);
    EXPECT_NEAR(p->transform().position().y, -0.5f, 0.1f);
    // tutorials stop the character at their first hint again
    if (scene.rfind("Tutorial", 0) != 0) {
      EXPECT_GT(p->transform().position().x, x0 + 10);
    }
  }
}

// The cube a module lays before its wide pit is gone once collected: a revival gives back
// the mid-air jumps spent since the revival point (its stretch), and only those.
TEST_F(RevivalContent, RevivalGivesBackTheMidAirJumpsSpentInItsStretch) {
  ASSERT_TRUE(rt.scenes().LoadSceneNow("L_8"));
  for (int i = 0; i < 3000 && !GameManager::Instance()->mapReady; ++i) Frame();
  ASSERT_TRUE(GameManager::Instance()->mapReady);
  const std::vector<float> stretches = MapGenerator::ModulePositions();
  ASSERT_GE(stretches.size(), 2u);
  for (int i = 0; i < 90; ++i) Frame();
  PlayerMovement* p = Player();
  ASSERT_NE(p, nullptr);
  p->SetDoubleJumpTimes(2);
  // a jump and a second one in the air, on the floor of a link room (a dialog line that
  // waits for a tap would take the press)
  bool pressNext = false;
  rt.onInput = [&pressNext](eng::Runtime& r) {
    if (pressNext) r.input().PressButton("Jump");
    pressNext = false;
  };
  auto press = [&] {
    if (GameManager::Instance()->DialogWaits()) GameManager::Instance()->ResumeTimeline();
    pressNext = true;
  };
  auto airJump = [&](float x) {
    p->transform().SetPosition({x, -0.5f, 0});
    for (int i = 0; i < 120 && !(p->isGround && !p->isJump); ++i) Frame();
    ASSERT_TRUE(p->isGround);
    press();
    for (int i = 0; i < 15; ++i) Frame();
    press();
    for (int i = 0; i < 3; ++i) Frame();
  };
  airJump(stretches[0] + 3);  // in the first stretch
  ASSERT_EQ(p->DoubleJumpTimes(), 1);
  airJump(stretches[1] + 3);  // in the second, where the revival will be
  ASSERT_EQ(p->DoubleJumpTimes(), 0);
  for (int i = 0; i < 60; ++i) Frame();

  eng::Vec3 at = p->transform().position();
  p->transform().SetPosition({at.x, -8.3f, 0});
  for (int i = 0; i < 120 && !p->isDead; ++i) Frame();
  ASSERT_TRUE(p->isDead);
  for (int i = 0; i < 150 && !Reborn()->IsInteractable(); ++i) Frame();
  ASSERT_TRUE(Reborn()->IsInteractable());
  Reborn()->Press();
  for (int i = 0; i < 60 * 12 && p->isDead; ++i) Frame();
  ASSERT_FALSE(p->isDead);
  EXPECT_NEAR(p->transform().position().x, stretches[1] + 0.5f, 1.0f);
  EXPECT_EQ(p->DoubleJumpTimes(), 1) << "the jump spent in the revival's stretch comes back, the earlier one not";
  rt.onInput = nullptr;
}

// A wall the character cannot get over (a ledge too high with the air jumps spent): after
// four seconds in place, jumps against it included, the run ends as at a spike and the
// death panel says why; the revival brings it back before the wall, and the next death
// (a fall) has the panel's own title again.
TEST_F(RevivalContent, ARunStuckAtAWallEndsWithTheDeathPanel) {
  ASSERT_TRUE(rt.scenes().LoadSceneNow("L_1"));
  for (int i = 0; i < 3000 && !GameManager::Instance()->mapReady; ++i) Frame();
  ASSERT_TRUE(GameManager::Instance()->mapReady);
  for (int i = 0; i < 90; ++i) Frame();
  PlayerMovement* p = Player();
  ASSERT_NE(p, nullptr);
  auto* bump = p->GetComponent<StepBump>();
  ASSERT_NE(bump, nullptr);
  p->SetDoubleJumpTimes(0);
  // on the floor of the first stretch, a wall 12 high two units ahead
  const float x = MapGenerator::ModulePositions().at(0) + 3;
  p->transform().SetPosition({x, -0.5f, 0});
  eng::Object* wall = rt.CreateObject("Wall");
  wall->SetLayer(3);
  wall->transform().SetPosition({x + 2.5f, 3, 0});
  wall->AddComponent<eng::BoxCollider2D>()->size = {1, 12};

  bool pressNext = false;
  rt.onInput = [&pressNext](eng::Runtime& r) {
    if (pressNext) r.input().PressButton("Jump");
    pressNext = false;
  };
  int steps = 0;
  for (; steps < 60 * 8 && !p->isDead; ++steps) {
    if (GameManager::Instance()->DialogWaits()) GameManager::Instance()->ResumeTimeline();
    pressNext = steps % 60 == 30;
    Frame();
  }
  ASSERT_TRUE(p->isDead) << "still alive at x " << p->transform().position().x;
  EXPECT_LT(p->transform().position().x, x + 2);
  // four seconds from the stop, which came within the first few frames
  EXPECT_GE(steps, 4 * 60);
  EXPECT_LE(steps, 5 * 60);
  EXPECT_EQ(bump->givenUp(), 1);
  EXPECT_TRUE(rt.log().Contains("卡住了"));
  for (int i = 0; i < 150 && !Reborn()->IsInteractable(); ++i) Frame();
  ASSERT_TRUE(Reborn()->IsInteractable());
  auto title = [&] { return rt.Find("UIManager/deadPanel/Title")->GetComponent<eng::Text>()->text(); };
  EXPECT_EQ(title(), "被挡住了");

  Reborn()->Press();
  rt.Destroy(wall);
  for (int i = 0; i < 60 * 12 && p->isDead; ++i) Frame();
  ASSERT_FALSE(p->isDead);
  EXPECT_LT(p->transform().position().x, x + 2) << "revived past the wall";
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_GT(p->transform().position().x, x + 3) << "runs on where the wall was";

  eng::Vec3 at = p->transform().position();
  p->transform().SetPosition({at.x, -8.3f, 0});
  for (int i = 0; i < 120 && !p->isDead; ++i) Frame();
  ASSERT_TRUE(p->isDead);
  for (int i = 0; i < 150 && !Reborn()->IsInteractable(); ++i) Frame();
  EXPECT_EQ(title(), "你倒下了");
  EXPECT_EQ(bump->givenUp(), 1);
  rt.onInput = nullptr;
}

}  // namespace
}  // namespace dichroma::test
