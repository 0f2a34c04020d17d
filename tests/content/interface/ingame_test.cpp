// The in-game interface template: every element the game code looks up, its panels and
// the grade images, in a scene that holds nothing but the interface.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/anim/animator.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/ui/dialog_panel.hpp"
#include "game/ui/ui_manager.hpp"
#include "tests/content/interface/interface_fixture.hpp"

namespace dichroma::test {
namespace {

class InGameTest : public ContentRuntime {
 protected:
  UIManager* LoadBareLevel() {
    g.Write("bare.scene", R"({"objects": [{"name": "zero"}, {"prefab": "UI/InGame"}]})");
    g.AddSceneFile("Bare", "bare.scene");
    rt.scenes().LoadSceneNow("Bare");
    rt.RunFrames(5);
    return UIManager::Instance();
  }
};

TEST_F(InGameTest, EveryElementTheCodeLooksUpIsThere) {
  UIManager* ui = LoadBareLevel();
  // Buttons the interface wires, the touch halves the character and hints use, the pause menu's own.
  for (const char* path : {"UIManager/switch", "UIManager/jump", "UIManager/PauseButton",
                           "UIManager/deadPanel/difficulty", "UIManager/deadPanel/back", "UIManager/deadPanel/reborn",
                           "UIManager/deadPanel/selectDiff/back", "UIManager/deadPanel/selectDiff/down",
                           "UIManager/deadPanel/selectDiff/release", "UIManager/LevelComplete/higher",
                           "UIManager/LevelComplete/next", "UIManager/PauseMenu/PausePanel/Resume"}) {
    SCOPED_TRACE(path);
    eng::Object* o = Need(path);
    ASSERT_NE(o, nullptr);
    EXPECT_NE(o->GetComponent<eng::Button>(), nullptr);
  }
  for (const char* path : {"UIManager/Text-1", "UIManager/Collections/Value", "UIManager/CountDown",
                           "UIManager/Dialog/DialogBox/Name/Text", "UIManager/Dialog/DialogBox/Content/Text",
                           "UIManager/TutorialText"}) {
    SCOPED_TRACE(path);
    eng::Object* o = Need(path);
    ASSERT_NE(o, nullptr);
    EXPECT_NE(o->GetComponent<eng::Text>(), nullptr);
  }
  for (const char* path : {"UIManager/CountDownLabel", "UIManager/Dialog/WaitTip", "UIManager/Dialog/Options",
                           "UIManager/TutorialImage", "UIManager/LevelComplete/Image"})
    Need(path);

  EXPECT_TRUE(ui->PauseMenu && ui->PausePanel && ui->deadPanel && ui->pauseButton && ui->Btn_Resume &&
              ui->LevelComplete && ui->StaffPanel && ui->DialogPanel);
  EXPECT_EQ(Faults("UIManager"), std::vector<std::string>{});
  EXPECT_EQ(Faults("DialogPanel"), std::vector<std::string>{});
  EXPECT_EQ(Faults("interface"), std::vector<std::string>{});

  // Hidden until the game shows them: panels, countdown, collectables, dialog box.
  for (const char* path : {"UIManager/deadPanel", "UIManager/LevelComplete", "UIManager/PauseMenu",
                           "UIManager/CountDownLabel", "UIManager/CountDown", "UIManager/Collections",
                           "UIManager/Dialog/DialogBox", "UIManager/Dialog/WaitTip", "UIManager/TutorialImage"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(rt.Find(path)->activeSelf());
  }
}

// The touch halves sit under every other element, and text never swallows a touch.
TEST_F(InGameTest, TouchHalvesAreFirstAndTextsTakeNoPointers) {
  LoadBareLevel();
  eng::Object* root = rt.Find("UIManager");
  ASSERT_GE(root->childCount(), 2u);
  EXPECT_EQ(root->GetChild(0)->name(), "switch");
  EXPECT_EQ(root->GetChild(1)->name(), "jump");
  std::vector<eng::Object*> todo{root};
  while (!todo.empty()) {
    eng::Object* o = todo.back();
    todo.pop_back();
    if (auto* t = o->GetComponent<eng::Text>()) {
      EXPECT_FALSE(t->raycastTarget) << o->name();
    }
    for (size_t i = 0; i < o->childCount(); ++i) todo.push_back(o->GetChild(i));
  }
}

// Grade images load under their numbers, and each speed band shows its own picture.
TEST_F(InGameTest, CompleteShowsTheGradeImageOfTheSpeedBand) {
  UIManager* ui = LoadBareLevel();
  // the load runs on the catalogue's worker; its completion arrives in a later frame
  for (int i = 0; i < 5000 && ui->gradeImages().size() < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rt.RunFrames(1);
  }
  ASSERT_EQ(ui->gradeImages().size(), 3u);
  auto* image = rt.Find("UIManager/LevelComplete/Image")->GetComponent<eng::Image>();
  struct Case { float speed; const char* name; } cases[] = {{10, "1"}, {8, "3"}, {7.99f, "2"}, {6, "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    SpeedController::Instance()->SetSpeed(c.speed);
    ui->Complete();
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->name, c.name);
    EXPECT_TRUE(ui->LevelComplete->activeSelf());
  }
  EXPECT_EQ(Faults("grade image"), std::vector<std::string>{});
}

TEST_F(InGameTest, PanelsOpenAndCloseThroughTheirButtons) {
  UIManager* ui = LoadBareLevel();
  ui->deadUI(true);
  EXPECT_TRUE(ui->deadPanel->activeSelf());
  EXPECT_FALSE(ui->pauseButton->activeSelf());
  rt.Find("UIManager/deadPanel/difficulty")->GetComponent<eng::Button>()->Press();
  EXPECT_TRUE(rt.Find("UIManager/deadPanel/selectDiff")->activeSelf());
  rt.Find("UIManager/deadPanel/selectDiff/back")->GetComponent<eng::Button>()->Press();
  EXPECT_FALSE(rt.Find("UIManager/deadPanel/selectDiff")->activeSelf());
  ui->deadUI(false);
  EXPECT_TRUE(ui->pauseButton->activeSelf());

  // The pause button opens the menu; its animator knows both states.
  rt.log().ClearRecent();
  rt.Find("UIManager/PauseButton")->GetComponent<eng::Button>()->Press();
  rt.RunFrames(30);
  EXPECT_TRUE(ui->PauseMenu->activeSelf());
  EXPECT_TRUE(ui->PausePanel->activeSelf());
  EXPECT_EQ(rt.time().timeScale(), 0);
  ui->Resume();
  rt.RunFrames(30);
  EXPECT_FALSE(ui->PauseMenu->activeSelf());
  EXPECT_EQ(rt.time().timeScale(), 1);
  EXPECT_EQ(Faults(), std::vector<std::string>{});
}

}  // namespace
}  // namespace dichroma::test
