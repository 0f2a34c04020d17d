// The main menu scene and the showcase scene, as the player meets them.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/file_writer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/demo/demo.hpp"
#include "game/flow/player_data.hpp"
#include "game/player/player_movement.hpp"
#include "tests/content/interface/interface_fixture.hpp"

namespace dichroma::test {
namespace {

class MenuSceneTest : public ContentRuntime {
 protected:
  void OpenMenu() {
    ASSERT_TRUE(rt.scenes().LoadSceneNow(0));
    rt.RunFrames(3);
  }
  void Tap(SDL_Keycode k) {
    int step = 0;
    rt.onInput = [&step, k](eng::Runtime& r) {
      if (step == 0) r.input().KeyDown(k);
      else if (step == 1) r.input().KeyUp(k);
      ++step;
    };
    rt.RunFrames(2);
    rt.onInput = nullptr;
  }
  // "name label grade" of each list element, in order.
  std::vector<std::string> List() {
    std::vector<std::string> out;
    eng::Object* c = rt.Find("Menu/MenuPanel/LevelList/Container/Content");
    for (size_t i = 0; c && i < c->childCount(); ++i) {
      eng::Object* e = c->GetChild(i);
      std::string s = e->name();
      if (eng::Object* l = e->FindChild("Lable")) s += " " + l->GetComponent<eng::Text>()->text();
      if (eng::Object* v = e->FindChild("Evaluation")) s += " " + v->GetComponent<eng::Text>()->text();
      out.push_back(s);
    }
    return out;
  }
};

TEST_F(MenuSceneTest, AnyKeyLeavesTheTitleForTheMenu) {
  OpenMenu();
  EXPECT_TRUE(Need("Menu/Title")->activeSelf());
  EXPECT_TRUE(Need("Menu/Press")->activeSelf());
  EXPECT_FALSE(Need("Menu/MenuPanel")->activeSelf());
  Tap(SDLK_SPACE);
  EXPECT_FALSE(rt.Find("Menu/Title")->activeSelf());
  EXPECT_FALSE(rt.Find("Menu/Press")->activeSelf());
  EXPECT_TRUE(rt.Find("Menu/MenuPanel")->activeSelf());
  EXPECT_EQ(Need("Menu/MenuPanel/Start/Caption")->GetComponent<eng::Text>()->text(), "新游戏");
  // endless mode stays locked for a new player
  EXPECT_TRUE(Need("Menu/MenuPanel/Endless/Lock")->activeSelf());
  EXPECT_EQ(Faults(), std::vector<std::string>{}) << "menu scene logged faults";
}

// The menu's buttons are bound in the scene to the menu's operations.
TEST_F(MenuSceneTest, StartButtonContinuesTheStoryAndQuitEndsTheRun) {
  OpenMenu();
  Tap(SDLK_SPACE);
  Need("Menu/MenuPanel/Quit")->GetComponent<eng::Button>()->Press();
  EXPECT_TRUE(rt.quitRequested());
  Need("Menu/MenuPanel/Start")->GetComponent<eng::Button>()->Press();  // a new player: the first level
  rt.RunFrames(2);
  EXPECT_EQ(rt.scenes().activeScene().buildIndex(), 1);
  EXPECT_EQ(Faults(), std::vector<std::string>{});
}

TEST_F(MenuSceneTest, EndlessButtonWorksOnceUnlocked) {
  PlayerData::TempData().endlessActive = true;
  OpenMenu();
  Tap(SDLK_SPACE);
  auto* endless = Need("Menu/MenuPanel/Endless")->GetComponent<eng::Button>();
  ASSERT_TRUE(endless->interactable());
  endless->Press();
  rt.RunFrames(2);
  EXPECT_EQ(rt.scenes().activeScene().name(), "endless1");
}

TEST_F(MenuSceneTest, LockedEndlessButtonTellsWhatUnlocksIt) {
  OpenMenu();
  Tap(SDLK_SPACE);
  EXPECT_TRUE(Need("Menu/MenuPanel/Endless/Lock")->activeSelf());
  eng::Object* hint = Need("Menu/MenuPanel/EndlessHint");
  EXPECT_FALSE(hint->activeInHierarchy());
  Need("Menu/MenuPanel/Endless")->GetComponent<eng::Button>()->Press();
  rt.RunFrames(2);
  EXPECT_EQ(rt.scenes().activeScene().name(), "Menu");
  EXPECT_TRUE(hint->activeInHierarchy());
  EXPECT_EQ(hint->GetComponent<eng::Text>()->text(), "通关「结局」后解锁无尽模式");

  PlayerData::TempData().endlessActive = true;
  OpenMenu();
  EXPECT_FALSE(Need("Menu/MenuPanel/Endless/Lock")->activeSelf());
}

TEST_F(MenuSceneTest, LevelListFollowsTheBuildAndTheSavedProgress) {
  struct Case {
    int currentLevel;
    std::vector<std::string> list;
  } cases[] = {
      {0, {"Cell", "Top 教程1 S", "Floor"}},
      {3, {"Cell", "Top 教程1 S", "TypeB 教程2 -", "TypeA 教程3 A", "TypeB 教程4 -", "Floor"}},
      // never the last scene of the build (the endless mode)
      {10,
       {"Cell", "Top 教程1 S", "TypeB 教程2 -", "TypeA 教程3 A", "TypeB 教程4 -", "TypeA 关卡1 -", "TypeB 关卡2 -",
        "TypeA 关卡3 -", "TypeB 关卡4 -", "TypeA 关卡5 -", "TypeB 关卡6 -", "TypeA 关卡7 -", "Floor"}},
      {30, {"Cell",           "Top 教程1 S",    "TypeB 教程2 -",  "TypeA 教程3 A",  "TypeB 教程4 -",  "TypeA 关卡1 -",
            "TypeB 关卡2 -",  "TypeA 关卡3 -",  "TypeB 关卡4 -",  "TypeA 关卡5 -",  "TypeB 关卡6 -",  "TypeA 关卡7 -",
            "TypeB 关卡8 -",  "TypeA 关卡9 -",  "TypeB 关卡10 -", "TypeA 关卡11 -", "TypeB 关卡12 -", "TypeA 关卡13 -",
            "TypeB 关卡14 -", "TypeA 关卡15 -", "TypeB 结局 -",   "Floor"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.currentLevel);
    auto& d = PlayerData::TempData();
    d.currentLevel = c.currentLevel;
    d.Evaluation = {{1, 10.0f}, {3, 8.5f}};
    OpenMenu();
    Tap(SDLK_RETURN);
    EXPECT_EQ(List(), c.list);
  }
  EXPECT_EQ(Need("Menu/MenuPanel/Start/Caption")->GetComponent<eng::Text>()->text(), "继续");
}

// A campaign of any length: with every level unlocked (the tutorials and fifteen story
// levels before F_1) the list scrolls inside its panel, the keys walk it to the end with
// the list following the focus, and Enter on the last entry loads that level. The panel
// keeps clear of the wordmark, the menu buttons and the settings.
TEST_F(MenuSceneTest, TheLevelListHoldsAnyNumberOfLevelsAndFollowsTheFocus) {
  const std::vector<eng::SceneEntry>& build = rt.scenes().buildList();
  const auto f1 = std::find_if(build.begin(), build.end(), [](const eng::SceneEntry& e) { return e.name == "F_1"; });
  ASSERT_NE(f1, build.end());
  const int levels = static_cast<int>(f1 - build.begin());  // entries up to F_1
  ASSERT_GE(levels, 20);
  PlayerData::TempData().currentLevel = 99;
  OpenMenu();
  Tap(SDLK_SPACE);
  rt.RunFrames(2);
  eng::Object* list = Need("Menu/MenuPanel/LevelList/Container/Content");
  ASSERT_EQ(list->childCount(), static_cast<size_t>(levels) + 2);  // and the header and footer
  auto rectOf = [&](const char* path) { return Need(path)->GetComponent<eng::UIRect>()->rect(); };
  const eng::Rect panel = rectOf("Menu/MenuPanel/LevelList");
  const eng::Rect view = rectOf("Menu/MenuPanel/LevelList/Container");
  ExpectStackedInside(*list, list->GetComponent<eng::UIRect>()->rect());
  ExpectStackedInside(*Need("Menu/MenuPanel/LevelList"), panel);
  for (const char* other : {"Menu/MenuPanel/Wordmark", "Menu/MenuPanel/Start", "Menu/MenuPanel/Settings"}) {
    SCOPED_TRACE(other);
    const eng::Rect o = rectOf(other);
    EXPECT_FALSE(panel.x < o.x + o.w && o.x < panel.x + panel.w && panel.y < o.y + o.h && o.y < panel.y + panel.h);
  }

  auto* ui = rt.Get<eng::UISystem>();
  ASSERT_NE(ui->focused(), nullptr);
  EXPECT_EQ(ui->focused()->object().name(), "Start");
  Tap(SDLK_RIGHT);
  for (int i = 1; i < levels; ++i) Tap(SDLK_DOWN);
  rt.RunFrames(1);
  eng::Object* last = list->GetChild(static_cast<size_t>(levels));
  ASSERT_EQ(ui->focused(), last->GetComponent<eng::Selectable>());
  EXPECT_EQ(last->FindChild("Lable")->GetComponent<eng::Text>()->text(), "结局");
  const eng::Rect r = last->GetComponent<eng::UIRect>()->rect();
  EXPECT_GE(r.y, view.y - 0.01f);
  EXPECT_LE(r.y + r.h, view.y + view.h + 0.01f);
  // where it is drawn it takes the tap; the first entry, scrolled away, takes none
  EXPECT_EQ(ui->HitTest(ScreenMiddle(*last)), last);
  EXPECT_NE(ui->HitTest(ScreenMiddle(*list->GetChild(1))), list->GetChild(1));
  Tap(SDLK_RETURN);
  rt.RunFrames(2);
  EXPECT_EQ(rt.scenes().activeScene().name(), "F_1");
}

// The padlock of the endless button sits beside its caption, not over 「式」.
TEST_F(MenuSceneTest, TheEndlessCaptionKeepsClearOfItsPadlock) {
  OpenMenu();
  Tap(SDLK_SPACE);
  const eng::Rect cap = Need("Menu/MenuPanel/Endless/Caption")->GetComponent<eng::UIRect>()->rect();
  const eng::Rect lock = Need("Menu/MenuPanel/Endless/Lock")->GetComponent<eng::UIRect>()->rect();
  EXPECT_LE(cap.x + cap.w, lock.x);
  // and the caption's four characters fit its box at its font size
  const auto* text = Need("Menu/MenuPanel/Endless/Caption")->GetComponent<eng::Text>();
  EXPECT_GE(cap.w, 4.0f * static_cast<float>(text->fontSize()));
}

TEST_F(MenuSceneTest, AListEntryLoadsItsLevelAndLeavingSavesTheSettings) {
  PlayerData::TempData().currentLevel = 2;
  OpenMenu();
  Tap(SDLK_SPACE);
  // the settings controls are where the panel looks for them, in line with the saved values
  auto* bgm = Need("Menu/MenuPanel/Settings/Audio/BGM")->GetComponent<eng::Toggle>();
  auto* vol = Need("Menu/MenuPanel/Settings/Audio/BGMVolume")->GetComponent<eng::Slider>();
  ASSERT_TRUE(bgm && vol);
  EXPECT_TRUE(bgm->isOn());
  EXPECT_EQ(vol->value(), 0);
  ASSERT_NE(Need("Menu/MenuPanel/Settings/Audio/SFX")->GetComponent<eng::Toggle>(), nullptr);
  ASSERT_NE(Need("Menu/MenuPanel/Settings/Audio/SFXVolume")->GetComponent<eng::Slider>(), nullptr);
  vol->SetValue(-10);

  rt.log().ClearRecent();
  eng::Object* c = Need("Menu/MenuPanel/LevelList/Container/Content");
  ASSERT_GE(c->childCount(), 3u);
  c->GetChild(2)->GetComponent<eng::Button>()->Press();  // 教程2
  rt.RunFrames(2);
  EXPECT_EQ(rt.scenes().activeScene().buildIndex(), 2);
  EXPECT_TRUE(rt.log().Contains("保存设置"));
  EXPECT_EQ(PlayerData::TempData().BGMVolume, -10);
}

TEST_F(MenuSceneTest, CoyoteTimeSwitchStartsOffAndIsKeptOutsideTheSaveRecord) {
  OpenMenu();
  Tap(SDLK_SPACE);
  auto* coyote = Need("Menu/MenuPanel/Settings/Assist/CoyoteTime")->GetComponent<eng::Toggle>();
  ASSERT_NE(coyote, nullptr);
  EXPECT_FALSE(coyote->isOn());
  coyote->SetIsOn(true);
  EXPECT_TRUE(PlayerMovement::coyoteAssist);
  EXPECT_EQ(rt.prefs().GetInt(PlayerMovement::kCoyoteTimeKey), 1);
  // leaving the menu saves the audio settings; the record keeps its own members only
  Need("Menu/MenuPanel/LevelList/Container/Content")->GetChild(1)->GetComponent<eng::Button>()->Press();
  rt.RunFrames(2);
  rt.Get<eng::FileWriter>()->Wait();  // the writer thread's save has landed
  std::ifstream in(rt.dataDir() + "/PlayerData.json");
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("BGMVolume"), std::string::npos);
  EXPECT_EQ(saved.find("oyote"), std::string::npos);
  // back in the menu the switch shows the stored choice
  PlayerMovement::coyoteAssist = false;
  OpenMenu();
  Tap(SDLK_SPACE);
  EXPECT_TRUE(Need("Menu/MenuPanel/Settings/Assist/CoyoteTime")->GetComponent<eng::Toggle>()->isOn());
  coyote = Need("Menu/MenuPanel/Settings/Assist/CoyoteTime")->GetComponent<eng::Toggle>();
  coyote->SetIsOn(false);
  EXPECT_EQ(rt.prefs().GetInt(PlayerMovement::kCoyoteTimeKey), 0);
  EXPECT_FALSE(PlayerMovement::coyoteAssist);
}

class DemoSceneTest : public ContentRuntime {};

TEST_F(DemoSceneTest, DigitKeysPlayTheirAnimations) {
  ASSERT_TRUE(rt.scenes().LoadSceneNow("Demo"));
  rt.RunFrames(3);
  EXPECT_EQ(Faults(), std::vector<std::string>{}) << "showcase scene logged faults";
  auto* demo = rt.FindObjectOfType<Demo>();
  ASSERT_NE(demo, nullptr);
  for (auto* list : {&demo->jumpSounds, &demo->coinSounds, &demo->explosionSounds, &demo->powerUpSounds,
                     &demo->gameOverSounds, &demo->laserSounds})
    EXPECT_EQ(list->size(), 30u);
  EXPECT_EQ(demo->coinSprites.size(), 8u);
  EXPECT_EQ(demo->explosionSprites.size(), 8u);

  auto* explosion = Need("Explosion")->GetComponent<eng::SpriteRenderer>();
  EXPECT_EQ(explosion->sprite, nullptr);
  int frame = 0;
  rt.onInput = [&frame](eng::Runtime& r) {
    const SDL_Keycode keys[] = {SDLK_1, SDLK_4, SDLK_6};
    if (frame < 3) r.input().KeyDown(keys[frame]);
    if (frame > 0 && frame < 4) r.input().KeyUp(keys[frame - 1]);
    ++frame;
  };
  rt.RunFrames(12);
  EXPECT_GT(Need("Player")->transform().position().y, 0);  // in the air
  EXPECT_NE(explosion->sprite, nullptr);                   // exploding
  EXPECT_EQ(demo->laserShotCount(), 1u);
}

}  // namespace
}  // namespace dichroma::test
