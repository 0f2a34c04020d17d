// The in-game interface template: every element the game code looks up, its panels and
// the grade images, in a scene that holds nothing but the interface.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/anim/animator.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/timeline/playable_director.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/player/player_movement.hpp"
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
  void Press(const std::string& path) {
    eng::Object* o = Need(path);
    ASSERT_NE(o, nullptr);
    o->GetComponent<eng::Button>()->Press();
  }
  // Screen point (pixels, bottom-left) of the middle of an element as laid out.
};

TEST_F(InGameTest, EveryElementTheCodeLooksUpIsThere) {
  UIManager* ui = LoadBareLevel();
  // Buttons the interface wires, the touch halves the character and hints use, the pause menu's own.
  for (const char* path :
       {"UIManager/switch", "UIManager/jump", "UIManager/PauseButton", "UIManager/deadPanel/difficulty",
        "UIManager/deadPanel/back", "UIManager/deadPanel/reborn", "UIManager/deadPanel/selectDiff/back",
        "UIManager/deadPanel/selectDiff/down", "UIManager/deadPanel/selectDiff/release",
        "UIManager/LevelComplete/higher", "UIManager/LevelComplete/next", "UIManager/PauseMenu/PausePanel/Resume"}) {
    SCOPED_TRACE(path);
    eng::Object* o = Need(path);
    ASSERT_NE(o, nullptr);
    EXPECT_NE(o->GetComponent<eng::Button>(), nullptr);
  }
  for (const char* path :
       {"UIManager/Text-1", "UIManager/Collections/Value", "UIManager/CountDown",
        "UIManager/Dialog/DialogBox/Name/Text", "UIManager/Dialog/DialogBox/Content/Text", "UIManager/TutorialText"}) {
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
  struct Case {
    float speed;
    const char* name;
    int stars;
  } cases[] = {{10, "1", 3}, {8, "3", 2}, {7.99f, "2", 1}, {6, "2", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    SpeedController::Instance()->SetSpeed(c.speed);
    ui->Complete();
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->name, c.name);
    EXPECT_TRUE(ui->LevelComplete->activeSelf());
    int stars = 0;
    for (const char* n : {"1", "2", "3"})
      stars += Need(std::string("UIManager/LevelComplete/Stars/") + n)->activeSelf();
    EXPECT_EQ(stars, c.stars);
  }
  EXPECT_EQ(Faults("grade image"), std::vector<std::string>{});
}

TEST_F(InGameTest, PanelsOpenAndCloseThroughTheirButtons) {
  UIManager* ui = LoadBareLevel();
  // a dialog line waiting for its tap hides behind the death panel and comes back after it
  ASSERT_TRUE(ui->DialogPanel);
  ui->DialogPanel->ToggleDialogueBox(true);
  ui->DialogPanel->ToggleWaitTip(true);
  eng::Object* dialog = &ui->DialogPanel->object();
  ui->deadUI(true);
  EXPECT_TRUE(ui->deadPanel->activeSelf());
  EXPECT_FALSE(ui->pauseButton->activeSelf());
  EXPECT_FALSE(dialog->activeInHierarchy());
  rt.Find("UIManager/deadPanel/difficulty")->GetComponent<eng::Button>()->Press();
  EXPECT_TRUE(rt.Find("UIManager/deadPanel/selectDiff")->activeSelf());
  rt.Find("UIManager/deadPanel/selectDiff/back")->GetComponent<eng::Button>()->Press();
  EXPECT_FALSE(rt.Find("UIManager/deadPanel/selectDiff")->activeSelf());
  ui->deadUI(false);
  EXPECT_TRUE(ui->pauseButton->activeSelf());
  EXPECT_TRUE(dialog->activeInHierarchy());
  EXPECT_TRUE(ui->DialogPanel->boxShown() && ui->DialogPanel->waitTipShown());
  ui->DialogPanel->ToggleDialogueBox(false);
  ui->DialogPanel->ToggleWaitTip(false);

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

// The pause menu grows and fades in, then shrinks and fades out; while it shrinks its
// buttons no longer take taps where they stood.
TEST_F(InGameTest, PauseMenuScalesAndFadesInAndOut) {
  UIManager* ui = LoadBareLevel();
  eng::Object* menu = ui->PauseMenu.Get();
  auto* background = menu->GetComponent<eng::Image>();
  auto* uis = rt.Get<eng::UISystem>();
  rt.log().ClearRecent();  // the bare scene's own complaints (no camera, no audio sources)
  Press("UIManager/PauseButton");
  rt.RunFrames(3);
  EXPECT_GT(menu->transform().localScale().x, 0);
  EXPECT_LT(menu->transform().localScale().x, 1);
  EXPECT_LT(background->color.a, 1);
  rt.RunFrames(30);
  EXPECT_EQ(menu->transform().localScale(), (eng::Vec3{1, 1, 1}));
  EXPECT_FLOAT_EQ(background->color.a, 1);
  eng::Object* resume = ui->Btn_Resume.Get();
  const eng::Vec2 at = ScreenMiddle(*resume);
  EXPECT_EQ(uis->HitTest(at), resume);

  ui->Resume();
  rt.RunFrames(9);  // more than half of the closing animation
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_LT(menu->transform().localScale().x, 0.5f);
  EXPECT_LT(background->color.a, 0.5f);
  EXPECT_NE(uis->HitTest(at), resume);
  rt.RunFrames(30);
  EXPECT_FALSE(menu->activeSelf());
  EXPECT_EQ(Faults(), std::vector<std::string>{});
}

// Texts keep clear of the art they sit on: the completion and death panels' buttons and
// labels stay inside the frame picture's inner panel (48..852 x 140..630 of its 900x700
// pixels, off the border) and apart, the credits stay below the wordmark drawn in the
// credits background (its bottom at 300 of the picture's 800 pixels).
TEST_F(InGameTest, PanelTextsKeepClearOfBordersAndArt) {
  LoadBareLevel();
  for (const char* panel : {"UIManager/LevelComplete", "UIManager/deadPanel"}) Need(panel)->SetActive(true);
  Need("UIManager/PauseMenu")->SetActive(true);
  Need("UIManager/PauseMenu/StaffPanel")->SetActive(true);
  auto rectOf = [&](const std::string& path) { return Need(path)->GetComponent<eng::UIRect>()->rect(); };
  const auto inside = [](const eng::Rect& r, const eng::Rect& area, float margin) {
    return r.x >= area.x + margin && r.y >= area.y + margin && r.x + r.w <= area.x + area.w - margin &&
           r.y + r.h <= area.y + area.h - margin;
  };
  const auto apart = [](const eng::Rect& a, const eng::Rect& b) {
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
  };
  struct Panel {
    std::string root;
    std::vector<std::string> buttons;
  } panels[] = {
      {"UIManager/LevelComplete", {"higher", "next"}},
      {"UIManager/deadPanel", {"retry", "difficulty", "back", "reborn"}},
  };
  for (const auto& p : panels) {
    const eng::Rect f = rectOf(p.root + "/Frame");
    const float sx = f.w / 900, sy = f.h / 700;
    const eng::Rect frame{f.x + 48 * sx, f.y + (700 - 630) * sy, 804 * sx, 490 * sy};
    std::vector<eng::Rect> labels;
    for (const auto& b : p.buttons) {
      SCOPED_TRACE(p.root + "/" + b);
      labels.push_back(rectOf(p.root + "/" + b + "/Label"));
      EXPECT_TRUE(inside(labels.back(), frame, 0));
      EXPECT_TRUE(inside(rectOf(p.root + "/" + b), frame, 0));
    }
    for (size_t i = 1; i < labels.size(); ++i) EXPECT_TRUE(apart(labels[i - 1], labels[i])) << p.root << " " << i;
  }
  const eng::Rect menu = rectOf("UIManager/PauseMenu");
  const float wordmarkBottom = menu.y + menu.h - 300.0f * menu.h / 800.0f;
  const eng::Rect names = rectOf("UIManager/PauseMenu/StaffPanel/Names");
  EXPECT_LE(names.y + names.h, wordmarkBottom);
  EXPECT_TRUE(apart(names, rectOf("UIManager/PauseMenu/StaffPanel/Close")));
  EXPECT_TRUE(inside(rectOf("UIManager/PauseMenu/StaffPanel/Close/Label"), menu, 10));
}

// With every story level unlocked the list holds its header, nine entries and its footer,
// stacked inside the menu; its back button returns to the pause panel.
TEST_F(InGameTest, LevelListOpensStackedAndGoesBack) {
  // every level up to the final one (build index 20) unlocked
  PlayerData::TempData().currentLevel = 19;
  UIManager* ui = LoadBareLevel();
  rt.log().ClearRecent();
  Press("UIManager/PauseButton");
  rt.RunFrames(30);
  Press("UIManager/PauseMenu/PausePanel/Level");
  rt.RunFrames(10);
  EXPECT_FALSE(ui->PausePanel->activeSelf());
  ASSERT_TRUE(ui->LevelPanel->activeSelf());
  EXPECT_TRUE(GameManager::Instance()->isLevelShow);
  eng::Object* list = Need("UIManager/PauseMenu/LevelPanel/List/Content");
  ASSERT_EQ(list->childCount(), 22u);
  EXPECT_EQ(list->GetChild(20)->FindChild("Lable")->GetComponent<eng::Text>()->text(), "结局");
  ExpectStackedInside(*list, list->GetComponent<eng::UIRect>()->rect());
  // the list's window lies inside the menu; what does not fit scrolls
  const eng::Rect view = Need("UIManager/PauseMenu/LevelPanel/List")->GetComponent<eng::UIRect>()->rect();
  const eng::Rect menu = ui->PauseMenu->GetComponent<eng::UIRect>()->rect();
  EXPECT_TRUE(view.x >= menu.x && view.y >= menu.y && view.x + view.w <= menu.x + menu.w &&
              view.y + view.h <= menu.y + menu.h);
  // an entry takes the tap where it is drawn
  auto* uis = rt.Get<eng::UISystem>();
  EXPECT_EQ(uis->HitTest(ScreenMiddle(*list->GetChild(4))), list->GetChild(4));

  Press("UIManager/PauseMenu/LevelPanel/Back");
  rt.RunFrames(2);
  EXPECT_FALSE(ui->LevelPanel->activeSelf());
  EXPECT_TRUE(ui->PausePanel->activeSelf());
  EXPECT_FALSE(GameManager::Instance()->isLevelShow);

  // closing the menu from the list (the back key) closes the list too: the next opening
  // shows the pause panel alone
  Press("UIManager/PauseMenu/PausePanel/Level");
  rt.RunFrames(10);
  ASSERT_TRUE(ui->LevelPanel->activeSelf());
  ui->Resume();
  rt.RunFrames(30);
  Press("UIManager/PauseButton");
  rt.RunFrames(30);
  EXPECT_TRUE(ui->PausePanel->activeSelf());
  EXPECT_FALSE(ui->LevelPanel->activeSelf());
  EXPECT_EQ(Faults(), std::vector<std::string>{});
}

// In a story level the dialog box leaves the character, a jump over it and the road ahead
// in sight: the character runs a quarter of the width from the left, below the middle.
TEST_F(InGameTest, DialogBoxLeavesTheCharacterAndTheRoadAheadInSight) {
  ASSERT_TRUE(rt.scenes().LoadSceneNow("L_1"));
  eng::Object* box = Need("UIManager/Dialog/DialogBox");
  ASSERT_NE(box, nullptr);
  // the catalogue's worker lays the map; the first line shows a second into the level
  for (int i = 0; i < 5000 && !(GameManager::Instance()->mapReady && box->activeSelf()); ++i) {
    rt.Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(box->activeSelf());
  PlayerMovement* player = GameManager::Instance()->Player();
  ASSERT_NE(player, nullptr);
  auto* uis = rt.Get<eng::UISystem>();
  const eng::Vec2 screen = uis->screenSize();
  const float canvasScale = uis->FirstCanvas()->ScaleFactor(screen);
  const eng::Rect r = box->GetComponent<eng::UIRect>()->rect();
  const eng::Rect drawn{r.x * canvasScale, r.y * canvasScale, r.w * canvasScale, r.h * canvasScale};

  // the character (1 unit), 5 units of road ahead, and the highest single jump (4.6 units at
  // speed 6) above its head
  const eng::Vec3 p = player->object().transform().position();
  eng::Camera* cam = eng::Camera::main(rt);
  ASSERT_NE(cam, nullptr);
  const eng::Vec2 low = cam->WorldToScreenPoint({p.x - 0.5f, p.y - 0.5f, 0}, screen);
  const eng::Vec2 high = cam->WorldToScreenPoint({p.x + 5.5f, p.y + 0.5f + 4.6f, 0}, screen);
  ASSERT_GT(low.x, 0);
  ASSERT_LT(high.y, screen.y);
  const bool overlaps = drawn.x < high.x && low.x < drawn.x + drawn.w && drawn.y < high.y && low.y < drawn.y + drawn.h;
  EXPECT_FALSE(overlaps) << "dialog box " << drawn.x << ", " << drawn.y << " size " << drawn.w << " x " << drawn.h
                         << "; character and road " << low.x << ", " << low.y << " to " << high.x << ", " << high.y;
  // the subtitle line stays clear of the box
  const eng::Rect sub = Need("UIManager/Text-1")->GetComponent<eng::UIRect>()->rect();
  EXPECT_LE(sub.y + sub.h, r.y);
}

// A keyboard player reads the story of L_1 line by line: Space continues each waiting
// line without jumping, and the box is gone once the story's timeline has ended.
TEST_F(InGameTest, SpaceContinuesTheStoryOfL1AndTheLastLineCloses) {
  ASSERT_TRUE(rt.scenes().LoadSceneNow("L_1"));
  DialogPanel* panel = UIManager::Instance()->DialogPanel.Get();
  ASSERT_NE(panel, nullptr);
  GameManager* gm = GameManager::Instance();
  int presses = 0;
  bool down = false;
  rt.onInput = [&](eng::Runtime& r) {
    if (down) {
      r.input().KeyUp(SDLK_SPACE);
      down = false;
    } else if (gm->DialogWaits()) {
      r.input().KeyDown(SDLK_SPACE);
      down = true;
      ++presses;
    }
  };
  auto* director = rt.FindObjectOfType<eng::PlayableDirector>();
  ASSERT_NE(director, nullptr);
  bool jumpedOnAPress = false;
  for (int i = 0; i < 2000 && director->state() != eng::PlayState::Stopped; ++i) {
    // standing at the start on the ground (no pits to fall into while reading)
    PlayerMovement::stableSpeed = 0;
    rt.Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (down && gm->Player() && gm->Player()->isJump) jumpedOnAPress = true;
  }
  rt.onInput = nullptr;
  EXPECT_EQ(director->state(), eng::PlayState::Stopped);
  EXPECT_EQ(presses, 2);  // the two lines of L_1 that wait
  EXPECT_FALSE(jumpedOnAPress);
  rt.RunFrames(2);
  EXPECT_FALSE(panel->boxShown());
  EXPECT_FALSE(panel->waitTipShown());
}

}  // namespace
}  // namespace dichroma::test
