// The character's on-screen motion on the real content: bodies are drawn between their
// last two physics steps and the camera follows where the character is drawn, so over a
// stretch of flat running its screen x changes evenly at every frame rate (no sawtooth
// from 50 Hz steps on 60 or 144 Hz frames).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/ui/ui_manager.hpp"
#include "tests/content/autoplay/autoplay_fixture.hpp"

namespace dichroma::test {
namespace {

class DrawnMotion : public AutoplayContent {
 protected:
  struct Figures {
    float largestStep = 0;    // largest on-screen x change between two frames, px
    float largestChange = 0;  // largest change of that motion from one frame to the next, px
    int frames = 0;           // frames measured
  };
  // Runs L_1 at top speed at the frame rate; measures the screen x (1920x1080) of where
  // the character is drawn over frames in which it runs on flat ground at the base speed.
  Figures Measure(double hz, bool interpolate) {
    StartLevel("L_1", 1, 0);
    Figures f;
    const double dt = 1.0 / hz;
    float lastX = 0, lastStep = 0;
    int flat = 0;
    for (int i = 0; i < static_cast<int>(4.0 * hz); ++i) {
      GameManager* gm = GameManager::Instance();
      PlayerMovement* p = gm->Player();
      if (auto* rb = p->Rb()) rb->interpolate = interpolate;
      rt.Frame(dt);
      eng::Camera* cam = eng::Camera::main(rt);
      const float x = cam->WorldToScreenPoint(p->transform().drawnPosition(), {1920, 1080}).x;
      const bool running = p->isGround && !p->isJump && std::fabs(p->Rb()->velocity().y) < 1e-3f &&
                           std::fabs(p->Rb()->velocity().x - PlayerMovement::stableSpeed) < 1e-3f;
      flat = running ? flat + 1 : 0;
      const float step = x - lastX;
      // three frames of flat running behind this one: two motions to compare
      if (flat >= 3 && i > hz) {
        f.largestStep = std::max(f.largestStep, std::fabs(step));
        f.largestChange = std::max(f.largestChange, std::fabs(step - lastStep));
        ++f.frames;
      }
      lastX = x;
      lastStep = step;
    }
    return f;
  }
};

TEST_F(DrawnMotion, FlatRunningMovesEvenlyOnScreenAt30_60_120And144Hz) {
  for (double hz : {30.0, 60.0, 120.0, 144.0}) {
    const Figures f = Measure(hz, true);
    // a second and a half of flat running at least
    EXPECT_GE(f.frames, static_cast<int>(1.5 * hz)) << hz << " Hz";
    // the camera has caught up with the running speed: the character stands still on
    // screen, and nothing jumps by a pixel from one frame to the next
    EXPECT_LT(f.largestChange, 0.5f) << hz << " Hz";
    EXPECT_LT(f.largestStep, 0.5f) << hz << " Hz";
  }
}

TEST_F(DrawnMotion, DrawnAtTheLastStepTheCharacterSnapsBackEveryFewFrames) {
  // the measure itself: bodies drawn where the last step left them jerk by ~17 px at 1080p
  const Figures f = Measure(60, false);
  EXPECT_GT(f.largestChange, 10.0f);
}

}  // namespace
}  // namespace dichroma::test

namespace dichroma::test {
namespace {

// A death on the real content: the hit flash and a short camera shake at once, the
// death panel only 0.6 s of real time later, and the character left of the panel.
TEST_F(AutoplayContent, ADeathShowsTheHitThenThePanelBesideTheCharacter) {
  StartLevel("L_1", 1, 0);
  rt.RunFrames(90);
  GameManager* gm = GameManager::Instance();
  PlayerMovement* p = gm->Player();
  ASSERT_TRUE(p->isGround);
  rt.RunFrames(30);  // the camera settles on the running character
  p->isDead = true;
  PlayerMovement::stableSpeed = 0;
  eng::Object* cam = eng::Camera::main(rt) ? &eng::Camera::main(rt)->object() : nullptr;
  ASSERT_NE(cam, nullptr);
  eng::Object* hit = p->object().FindChild("HitFX");
  ASSERT_NE(hit, nullptr);
  EXPECT_FALSE(hit->activeSelf());
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(gm->showDeath);
  EXPECT_TRUE(hit->activeSelf());
  // the character holds still; the view shakes about its height for 0.3 s, then rests
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 18; ++i) {
    rt.Frame(1.0 / 60);
    lo = std::min(lo, cam->transform().position().y);
    hi = std::max(hi, cam->transform().position().y);
  }
  EXPECT_GT(hi - lo, 0.05f);
  rt.RunFrames(12);
  const float rest = cam->transform().position().y;
  EXPECT_FALSE(hit->activeSelf()) << "the flash lasts 0.4 s";
  auto* dead = UIManager::Instance()->deadPanel.Get();
  EXPECT_FALSE(dead->activeSelf()) << "0.5 s after the death";
  rt.RunFrames(7);
  EXPECT_TRUE(dead->activeSelf()) << "0.62 s after the death";
  EXPECT_NEAR(cam->transform().position().y, rest, 1e-3f);
  // the panel's frame lies right of the character as drawn
  eng::UIRect* frame = dead->FindChild("Frame")->GetComponent<eng::UIRect>();
  const eng::Rect r = frame->rect();
  const float x = eng::Camera::main(rt)->WorldToScreenPoint(p->transform().drawnPosition(), {1920, 1080}).x;
  EXPECT_LT(x + 40, r.x) << "character at " << x << ", panel from " << r.x;
}

}  // namespace
}  // namespace dichroma::test
