// A level with no modules of its own lays only the closing link room for the stored
// speed; at every speed of the list the character crosses it alive, with no input, and
// reaches its goal.
#include "engine/physics/rigidbody2d.hpp"
#include "game/flow/player_data.hpp"
#include "tests/content/shared/shared_fixture.hpp"

namespace dichroma::test {
namespace {

class LinkRooms : public SharedContent, public ::testing::WithParamInterface<int> {};

TEST_P(LinkRooms, CrossedAliveToTheGoal) {
  const int speed = GetParam();
  PlayerData::TempData().currentSpeed = static_cast<float>(speed);
  LoadScene("LinkRun",
            {{{"name", "MapGenerator"},
              {"components", {{{"type", "MapGenerator"}, {"fields", {{"roomLength", 50}, {"linkLength", 30}}}}}}}});
  GameManager* gm = Manager();
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(FramesUntil([gm] { return gm->mapReady; }, 2000)) << "the link room was never laid";
  PlayerMovement* p = Player();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GameManager::_index, 10 - speed) << "the stored speed picks its entry of the list";
  eng::Object* room = rt.Find("MapGenerator")->FindChild("link-" + std::to_string(speed) + "-30");
  ASSERT_NE(room, nullptr) << "the room for speed " << speed << " was not laid";
  ASSERT_NE(room->FindChild("Goal"), nullptr);
  EXPECT_TRUE(room->FindChild("Goal")->activeSelf());

  bool sawFullSpeed = false;
  for (int f = 0; f < 60 * 30 / speed + 120 && !gm->isGoalShow && !p->isDead; ++f) {
    rt.RunFrames(1);
    if (p->Rb()->velocity().x == static_cast<float>(speed)) sawFullSpeed = true;
  }
  EXPECT_TRUE(sawFullSpeed);
  EXPECT_FALSE(p->isDead);
  EXPECT_TRUE(gm->isGoalShow) << "stopped at x " << p->transform().position().x;
  EXPECT_GT(p->transform().position().x, 25);
}

INSTANTIATE_TEST_SUITE_P(Speeds, LinkRooms, ::testing::Values(10, 9, 8, 7, 6),
                         [](const ::testing::TestParamInfo<int>& i) { return "speed" + std::to_string(i.param); });

}  // namespace
}  // namespace dichroma::test
