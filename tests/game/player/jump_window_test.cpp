// When a jump press counts: the buffer before landing (about 0.12 s at every speed of the
// speed list), the ground of the last physics step at a ledge's edge, and the optional
// coyote time after running off a ledge.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "tests/game/player/character_world.hpp"

namespace dichroma::test {
namespace {

constexpr double kStep = 0.02;  // one physics step per frame: presses land on known steps

// The real speed list: speed and airborne gravity of each entry.
std::vector<WorldConfig> SpeedList() {
  std::ifstream in(DICHROMA_SOURCE_DIR "/content/shared/config/GameConfig.json");
  const nlohmann::json j = nlohmann::json::parse(in);
  std::vector<WorldConfig> out;
  for (const auto& e : j["fields"]["Configs"]) {
    WorldConfig c;
    c.speed = e["Speed"];
    c.gravity = e["Gravity"];
    out.push_back(c);
  }
  return out;
}

// The character template's ray (the test world's own is longer).
void RealRay(CharacterWorld& w) {
  w.player->checkRadius = 0.12f;
  w.player->checkRadiusCompensate = 0.35f;
}

// Frames of length dt from the jump press to the landing (the first frame whose step finds
// the floor again).
int FramesToLanding(const WorldConfig& c, double dt) {
  CharacterWorld w(c);
  w.Load();
  RealRay(w);
  w.Settle();
  w.Press("Jump");
  w.Frame(dt);
  int n = 1;
  // the step of the jump still saw the floor
  while (w.player->isGround && n < 10) {
    w.Frame(dt);
    ++n;
  }
  while (!w.player->isGround && n < 1000) {
    w.Frame(dt);
    ++n;
  }
  return n;
}

TEST(JumpWindowTest, APress115msBeforeLandingJumpsOnLandingAtEverySpeed) {
  const auto speeds = SpeedList();
  ASSERT_EQ(speeds.size(), 5u);
  for (const WorldConfig& c : speeds)
    for (double dt : {kStep, 1.0 / 144, 0.005}) {
      SCOPED_TRACE(testing::Message() << "speed " << c.speed << " frame " << dt);
      const int landing = FramesToLanding(c, dt);
      const int early = static_cast<int>(std::lround(0.115 / dt));
      CharacterWorld w(c);
      w.Load();
      RealRay(w);
      w.Settle();
      w.Press("Jump");
      w.Frames(landing - early - 1, dt);
      ASSERT_FALSE(w.player->isGround);
      ASSERT_LT(w.body().velocity().y, 0);
      w.Press("Jump");
      w.Frame(dt);
      EXPECT_TRUE(w.player->CanJump()) << "feet " << w.pos().y - 0.5f << " above the floor, vy "
                                       << w.body().velocity().y << " g " << w.body().gravityScale << " landing "
                                       << landing;
      w.Frames(early, dt);
      // the landing step performs it: up at once, never a step of running on the floor
      EXPECT_GT(w.body().velocity().y, 14.0f);
      EXPECT_TRUE(w.player->isJump);
      EXPECT_FALSE(w.player->CanJump());
    }
}

TEST(JumpWindowTest, APressFarAboveTheGroundIsStillRefused) {
  for (const WorldConfig& c : SpeedList()) {
    SCOPED_TRACE(c.speed);
    const int landing = FramesToLanding(c, kStep);
    struct Case {
      const char* what;
      int frame;  // of the press, counted from the first jump press
    };
    // at the top of the jump; falling, 0.3 s before landing (about 3.5 units up at speed 10)
    for (Case k : {Case{"top", landing / 2}, Case{"falling", landing - 15}}) {
      SCOPED_TRACE(k.what);
      CharacterWorld w(c);
      w.Load();
      RealRay(w);
      w.Settle();
      w.Press("Jump");
      w.Frames(k.frame - 1, kStep);
      w.Press("Jump");
      w.Frame(kStep);
      EXPECT_FALSE(w.player->CanJump()) << "feet " << w.pos().y - 0.5f << " above the floor";
      ASSERT_TRUE(w.RunUntil([&] { return w.player->isGround; }, 200, kStep));
      w.Frames(5, kStep);
      EXPECT_FALSE(w.player->isJump);
    }
  }
}

// The floor ends at x 6. The ground circle (radius 0.1) still overlaps its corner while the
// ray from the middle of the feet already misses it.
TEST(JumpWindowTest, APressWhileTheLastStepFoundGroundJumpsAtALedgesEdge) {
  for (int stock : {0, 1}) {
    SCOPED_TRACE(stock);
    WorldConfig c;
    c.speed = 4;  // 0.08 units a step: some step ends with the feet over the corner
    c.floorEnd = 6;
    c.doubleJumpTimes = stock;
    CharacterWorld w(c);
    w.Load();
    RealRay(w);
    w.Settle(30);
    ASSERT_TRUE(w.RunUntil([&] { return w.pos().x > 6.0f; }, 600, kStep));
    ASSERT_TRUE(w.player->isGround);
    auto* world = w.g.rt.Get<eng::PhysicsWorld>();
    ASSERT_FALSE(world->Raycast({w.pos().x, w.pos().y - 0.5f}, {0, -1}, 0.47f, 1u << kGroundLayer));
    w.Press("Jump");
    w.Frame(kStep);
    EXPECT_GT(w.body().velocity().y, 14.0f);
    // a jump from the ground: the stock is kept
    EXPECT_EQ(w.player->DoubleJumpTimes(), stock);
  }
}

TEST(JumpWindowTest, CoyoteTimeIsAnAssistOf80msAfterRunningOffALedge) {
  struct Case {
    bool assist;
    int stepsOff;  // steps that found no ground before the press is taken
    int stock;
    bool jumps;
  };
  const Case cases[] = {
      {false, 2, 0, false},  // the design's rule: off the ledge, no recent switch: refused
      {true, 2, 0, true},    // 40 ms
      {true, 4, 0, true},    // 80 ms
      {true, 6, 0, false},   // 120 ms: too late
      {true, 3, 1, true},    // a jump from the ground: the stock is kept
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "assist " << k.assist << " steps " << k.stepsOff << " stock " << k.stock);
    WorldConfig c;
    c.floorEnd = 6;
    c.doubleJumpTimes = k.stock;
    CharacterWorld w(c);
    // the settings panel's switch writes this preference; the character reads it when made
    if (k.assist) w.g.rt.prefs().SetInt(PlayerMovement::kCoyoteTimeKey, 1);
    w.Load();
    RealRay(w);
    w.Settle(30);
    ASSERT_TRUE(w.RunUntil([&] { return w.pos().x > 5.0f && !w.player->isGround; }, 600, kStep));
    // this frame's step was the first without ground
    w.Frames(k.stepsOff - 1, kStep);
    w.Press("Jump");
    w.Frame(kStep);
    EXPECT_EQ(w.body().velocity().y > 14.0f, k.jumps);
    EXPECT_EQ(w.player->DoubleJumpTimes(), k.stock);
  }
}

TEST(JumpWindowTest, CoyoteTimeGivesNoSecondJumpJustAfterAJump) {
  CharacterWorld w;
  w.g.rt.prefs().SetInt(PlayerMovement::kCoyoteTimeKey, 1);
  w.Load();
  RealRay(w);
  w.Settle();
  w.Press("Jump");
  w.Frame(kStep);
  ASSERT_GT(w.body().velocity().y, 14.0f);
  w.Frames(2, kStep);
  const float vy = w.body().velocity().y;
  w.Press("Jump");
  w.Frame(kStep);
  EXPECT_LT(w.body().velocity().y, vy);
}

}  // namespace
}  // namespace dichroma::test
