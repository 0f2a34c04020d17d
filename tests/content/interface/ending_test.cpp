// The end of the story in the final level: keepOn, shown a second after the arrival,
// offers the way on, to the endless mode or to the menu.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/physics/collider2d.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/player/player_movement.hpp"
#include "game/ui/dialog_panel.hpp"
#include "game/ui/ui_manager.hpp"
#include "game/world/goal1.hpp"
#include "tests/content/interface/interface_fixture.hpp"

namespace dichroma::test {
namespace {

class EndingTest : public ContentRuntime {};

TEST_F(EndingTest, KeepOnOffersTheEndlessModeAndTheMenu) {
  struct Case {
    const char* button;
    const char* scene;
  } cases[] = {{"Endless", "endless1"}, {"Menu", "Menu"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(rt.scenes().LoadSceneNow("F_1"));
    rt.RunFrames(2);
    auto* goal = rt.FindObjectOfType<Goal1>();
    ASSERT_NE(goal, nullptr);
    eng::Object* keepOn = goal->keepOn.Get();
    ASSERT_NE(keepOn, nullptr);
    EXPECT_FALSE(keepOn->activeSelf());
    EXPECT_FALSE(goal->showLevel->activeSelf());
    ASSERT_NE(goal->tips.Get(), nullptr);
    keepOn->SetActive(true);  // as the goal does
    eng::Object* b = keepOn->FindChild(c.button);
    ASSERT_NE(b, nullptr);
    auto* button = b->GetComponent<eng::Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsInteractable());
    rt.log().ClearRecent();
    button->Press();
    rt.RunFrames(2);
    EXPECT_EQ(rt.scenes().activeScene().name(), c.scene);
    EXPECT_EQ(Faults("control call"), std::vector<std::string>{});
  }
}

// Arriving ends the story: its last line does not stay over the final screen, which counts
// the story's deaths as the record holds them.
TEST_F(EndingTest, ArrivalClosesTheDialogBoxAndShowsTheStoryDeaths) {
  PlayerData::TempData().deathCount = 4;
  ASSERT_TRUE(rt.scenes().LoadSceneNow("F_1"));
  DialogPanel* panel = UIManager::Instance()->DialogPanel.Get();
  ASSERT_NE(panel, nullptr);
  for (int i = 0; i < 5000 && !(GameManager::Instance()->Player() && panel->boxShown()); ++i) {
    PlayerMovement::stableSpeed = 0;  // reading, not running into the first pit
    rt.Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  ASSERT_TRUE(panel->boxShown());
  auto* goal = rt.FindObjectOfType<Goal1>();
  ASSERT_NE(goal, nullptr);
  auto* body = GameManager::Instance()->Player()->GetComponent<eng::Collider2D>();
  ASSERT_NE(body, nullptr);
  goal->OnTriggerEnter2D(*body);  // the character arrives
  rt.RunFrames(3);
  EXPECT_FALSE(panel->boxShown());
  EXPECT_FALSE(panel->waitTipShown());
  EXPECT_NE(goal->tips->text().find(">4<"), std::string::npos) << goal->tips->text();
}

}  // namespace
}  // namespace dichroma::test
