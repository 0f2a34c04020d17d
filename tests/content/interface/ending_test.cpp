// The end of the story in the final level: keepOn, shown a second after the arrival,
// offers the way on, to the endless mode or to the menu.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.hpp"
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

}  // namespace
}  // namespace dichroma::test
