/*
 * Checks the main menu: the level list, continuing a game, endless mode and its lock, the title
 * screen, and what the menu sets up when it starts. SetUp writes the list's templates and their
 * manifest, SetBuild fixes the order of scenes and registers their builders, and OpenMenu loads
 * the menu and runs one frame. Tests then read the list as text rows, or press something and
 * compare the active scene. SetBuild must come before OpenMenu, and progress in PlayerData has to
 * be set before the menu loads for the list to reflect it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <tuple>

#include "engine/core/object_template.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/player_data.hpp"
#include "game/ui/level_button.hpp"
#include "game/ui/level_display.hpp"
#include "game/ui/menu_manager.hpp"
#include "game/ui/press_any_key.hpp"
#include "tests/game/ui/audio_scene.hpp"
#include "tests/game/ui/ui_scene.hpp"

namespace dichroma::test {
namespace {

// A printf format whose one %s is the object's name, so a literal percent sign would have to be
// doubled. The refs must match the children's names, which ListShown looks up in the same
// spelling.
const char* kEntry = R"({"name": "%s", "components": [
    {"type": "Button"},
    {"type": "LevelButton", "fields": {"lableText": {"ref": "Lable"}, "evaluationText": {"ref": "Grade"}}}],
  "children": [{"name": "Lable", "components": [{"type": "Text"}]},
               {"name": "Grade", "components": [{"type": "Text"}]}]})";

std::string Entry(const std::string& name) {
  // A longer result is cut at 511 characters and would be broken JSON, so the buffer has to grow
  // with the template.
  char buf[512];
  std::snprintf(buf, sizeof buf, kEntry, name.c_str());
  return buf;
}

class MenuTest : public ::testing::Test {
 protected:
  GameRuntime g;
  eng::Runtime& rt = g.rt;

  void SetUp() override {
    ResetGameStatics();
    g.Write("Cell.prefab.json", R"({"name": "Cell"})");
    g.Write("Floor.prefab.json", R"({"name": "Floor"})");
    // The three kinds of entry differ by name alone, which is how a row in ListShown tells which
    // one was used.
    for (const char* n : {"Top", "TypeA", "TypeB"}) g.Write(std::string(n) + ".prefab.json", Entry(n));
    nlohmann::json manifest = nlohmann::json::array();
    g.Write("LevelList.prefab.json", R"({"name": "LevelList", "components": [{"type": "LevelDisplay", "fields": {
        "Cell": "Cell", "Floor": "Floor", "Top": "Top", "TypeA": "TypeA", "TypeB": "TypeB",
        "Container": {"ref": "Content"}}}], "children": [{"name": "Content"}]})");
    for (const char* n : {"Cell", "Floor", "Top", "TypeA", "TypeB", "LevelList"})
      manifest.push_back({{"address", n}, {"file", std::string(n) + ".prefab.json"}, {"type", "template"}});
    g.SetManifest(manifest);
  }

  // The build: the menu at 0, then scenes named like their files.
  void SetBuild(const std::vector<std::string>& levels) {
    // The menu takes index 0, so the first level passed in gets build index 1.
    std::vector<eng::SceneEntry> build{{"Menu", ""}};
    for (const auto& n : levels) build.push_back({n, "/content/scenes/" + n + ".scene"});
    rt.scenes().SetBuildList(build);
    for (const auto& n : levels)
      rt.scenes().RegisterBuilder(n, [](eng::Runtime& r, eng::Scene&) { r.CreateObject("level"); });
    // Registered whether or not the build list holds it: the unlock test expects it to open with
    // just T_1 and F_end listed.
    rt.scenes().RegisterBuilder("endless1", [](eng::Runtime& r, eng::Scene&) { r.CreateObject("endless"); });
    rt.scenes().RegisterBuilder("Menu", [this](eng::Runtime& r, eng::Scene&) { BuildMenu(r); });
  }
  void BuildMenu(eng::Runtime& r) {
    std::string err;
    auto list = g.catalogue().LoadNow<eng::Prefab>("LevelList", err);
    // Ends the load with the catalogue's own message rather than going on with no template.
    if (!list) throw std::runtime_error(err);
    r.Instantiate(*list);

    eng::Object* title = r.CreateObject("Title");
    auto* key = title->AddComponent<PressAnyKey>();
    key->press = r.CreateObject("press", title);
    key->tile = r.CreateObject("tile", title);
    eng::Object* menu = r.CreateObject("menu", title);
    // Hidden at first, so that seeing it active later proves the key press opened it.
    menu->SetActive(false);
    key->menu = menu;
    key->continue1 = r.CreateObject("caption", title)->AddComponent<eng::Text>();

    auto* mm = r.CreateObject("MenuManager")->AddComponent<menuManager>();
    eng::Object* endless = r.CreateObject("Endless", menu);
    mm->endlessButton = endless->AddComponent<eng::Button>();
    // The endless test expects to find the button interactable, so the menu has to switch it on
    // itself.
    mm->endlessButton->SetInteractable(false);  // as authored
    mm->endlessLock = r.CreateObject("Lock", endless);
    mm->endlessHint = r.CreateObject("EndlessHint", menu);
  }
  void OpenMenu() {
    ASSERT_TRUE(rt.scenes().LoadSceneNow("Menu"));
    rt.Frame(1.0 / 60);
  }
  // (name, label, grade) of each element under the list container, in order.
  std::vector<std::string> ListShown() {
    std::vector<std::string> out;
    for (eng::Object* c : rt.Find("LevelList/Content")->children()) {
      std::string row = c->name();
      // The end pieces Cell and Floor have no such child and give their bare name; an entry gives
      // a row such as "TypeB 关卡1 A".
      if (eng::Object* l = c->FindChild("Lable"))
        row +=
            " " + l->GetComponent<eng::Text>()->text() + " " + c->FindChild("Grade")->GetComponent<eng::Text>()->text();
      out.push_back(row);
    }
    return out;
  }
  int ActiveIndex() { return rt.scenes().activeScene().buildIndex(); }
};

TEST_F(MenuTest, NewPlayerSeesNewGameAndOnlyTheFirstLevel) {
  SetBuild({"T_1", "L_1", "L_2", "F_end"});
  OpenMenu();
  EXPECT_EQ(rt.Find("Title/caption")->GetComponent<eng::Text>()->text(), "新游戏");
  EXPECT_EQ(ListShown(), (std::vector<std::string>{"Cell", "Top 教程1 -", "Floor"}));
  rt.FindObjectOfType<menuManager>()->continueGame();
  rt.Frame(1.0 / 60);
  EXPECT_EQ(ActiveIndex(), 1);
}

TEST_F(MenuTest, ListHoldsCompletedLevelsAndTheNextButNeverTheLastScene) {
  // Three completed levels and the next make four entries, build indexes 1 to 4. The first uses
  // Top, and those after it alternate between TypeB and TypeA.
  PlayerData::TempData().currentLevel = 3;
  SetBuild({"T_1", "L_1", "L_2", "L_3", "L_4", "L_5", "F_end"});  // 8 scenes
  OpenMenu();
  EXPECT_EQ(ListShown(), (std::vector<std::string>{"Cell", "Top 教程1 -", "TypeB 关卡1 -", "TypeA 关卡2 -",
                                                   "TypeB 关卡3 -", "Floor"}));
  // Index 4 is now F_end, the last scene, so the list stops at index 3 although progress would
  // allow a fourth entry.
  SetBuild({"T_1", "L_1", "L_2", "F_end"});  // 5 scenes
  OpenMenu();
  EXPECT_EQ(ListShown(), (std::vector<std::string>{"Cell", "Top 教程1 -", "TypeB 关卡1 -", "TypeA 关卡2 -", "Floor"}));
  EXPECT_EQ(rt.Find("Title/caption")->GetComponent<eng::Text>()->text(), "继续");
}

TEST_F(MenuTest, LabelsAndGradesFromSceneNamesAndEvaluations) {
  auto& d = PlayerData::TempData();
  d.currentLevel = 6;
  // Keyed by build index. The values cover the grades: 10 gives S, 9.5 A, 6 B and 0.1 C, while 0
  // shows the same dash as a level without a value.
  d.Evaluation = {{1, 10.0f}, {2, 9.5f}, {3, 6.0f}, {4, 0.1f}, {5, 0.0f}};
  // The number in a label comes from the scene's name, not its index: L_3 at index 3 follows
  // L_1_forest at index 2, whose suffix is dropped. F_3 and F get the same label, with no number.
  // L_9 is last and stays out.
  SetBuild({"T_1", "L_1_forest", "L_3", "L_4", "T_2", "F_3", "F", "L_9"});
  OpenMenu();
  EXPECT_EQ(ListShown(),
            (std::vector<std::string>{"Cell", "Top 教程1 S", "TypeB 关卡1 A", "TypeA 关卡3 B", "TypeB 关卡4 C",
                                      "TypeA 教程2 -", "TypeB 结局 -", "TypeA 结局 -", "Floor"}));
}

TEST_F(MenuTest, BadSceneNameBuildsNoListAtAll) {
  // One has an unknown prefix, the other no underscore.
  for (const char* bad : {"X_1", "L3"}) {
    SCOPED_TRACE(bad);
    PlayerData::TempData().currentLevel = 2;
    // The bad name follows a good one, so a list built row by row would leave Cell and the first
    // entry behind.
    SetBuild({"T_1", bad, "L_2", "F_end"});
    rt.log().ClearRecent();
    OpenMenu();
    EXPECT_EQ(rt.Find("LevelList/Content")->childCount(), 0u);
    EXPECT_TRUE(rt.log().Contains("InvalidOperationException"));
    EXPECT_TRUE(rt.log().Contains(bad));
  }
}

TEST_F(MenuTest, ClickingAnEntryLoadsItsLevel) {
  PlayerData::TempData().currentLevel = 2;
  SetBuild({"T_1", "L_1", "L_2", "F_end"});
  OpenMenu();
  // Cell is child 0, so an entry's place among the children equals its build index: child 2 is L_1
  // at index 2.
  rt.Find("LevelList/Content")->GetChild(2)->GetComponent<eng::Button>()->Press();  // 关卡1
  rt.Frame(1.0 / 60);
  EXPECT_EQ(ActiveIndex(), 2);
}

TEST_F(MenuTest, ContinueStaysWithinTheLevelScenes) {
  SetBuild({"T_1", "L_1", "L_2", "F_end"});  // last index 4
  OpenMenu();
  auto* menu = rt.FindObjectOfType<menuManager>();
  // The target is currentLevel + 1 held between 1 and 4: 2 gives 3, -3 gives 1 and 9 gives 4.
  for (auto [level, index] : std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {2, 3}, {3, 4}, {4, 4}, {9, 4}}) {
    PlayerData::TempData().currentLevel = level;
    ASSERT_TRUE(rt.scenes().LoadSceneNow("Menu"));
    // Looked up again because the former menu went away with its scene.
    menu = rt.FindObjectOfType<menuManager>();
    menu->continueGame();
    rt.Frame(1.0 / 60);
    EXPECT_EQ(ActiveIndex(), index) << "currentLevel " << level;
  }
}

TEST_F(MenuTest, ContinueNeverOpensALockedEndlessModeNorOverflows) {
  SetBuild({"T_1", "L_1", "F_end", "endless1"});  // endless at the last index, 4
  OpenMenu();
  // While endless is locked the limit drops to index 3, so level 3 stays there instead of going to
  // 4. With INT_MAX, adding 1 before limiting the value would overflow.
  for (auto [level, unlocked, index] : std::vector<std::tuple<int, bool, int>>{
           {100, false, 3}, {INT_MAX, false, 3}, {3, false, 3}, {100, true, 4}, {INT_MAX, true, 4}, {2, false, 3}}) {
    PlayerData::TempData().currentLevel = level;
    PlayerData::TempData().endlessActive = unlocked;
    ASSERT_TRUE(rt.scenes().LoadSceneNow("Menu"));
    rt.FindObjectOfType<menuManager>()->continueGame();
    rt.Frame(1.0 / 60);
    EXPECT_EQ(ActiveIndex(), index) << "currentLevel " << level << (unlocked ? " unlocked" : " locked");
  }
}

TEST_F(MenuTest, EndlessLockedShowsItsPadlockAndAHintThenOpensOnceUnlocked) {
  SetBuild({"T_1", "F_end"});
  OpenMenu();
  auto* menu = rt.FindObjectOfType<menuManager>();
  eng::Button* button = menu->endlessButton.Get();
  EXPECT_TRUE(menu->endlessLock->activeSelf());
  EXPECT_FALSE(menu->endlessHint->activeSelf());
  // the locked button still takes clicks (bound to NewGameForEndless in the scene): the
  // click says what unlocks it
  EXPECT_TRUE(button->interactable());
  menu->NewGameForEndless();
  rt.Frame(1.0 / 60);
  EXPECT_EQ(rt.scenes().activeScene().name(), "Menu");
  EXPECT_TRUE(menu->endlessHint->activeSelf());
  rt.RunFrames(120, 1.0 / 60);  // 2 s: still up
  menu->NewGameForEndless();    // a second press keeps it up for the full time again
  // Four seconds after the first press but two after the second, so the hint still standing shows
  // that its time was restarted; a third second ends it.
  rt.RunFrames(120, 1.0 / 60);
  EXPECT_TRUE(menu->endlessHint->activeSelf());
  rt.RunFrames(60, 1.0 / 60);
  EXPECT_FALSE(menu->endlessHint->activeSelf());

  PlayerData::TempData().endlessActive = true;
  // Opened afresh, so that the padlock is set from the changed record.
  OpenMenu();
  menu = rt.FindObjectOfType<menuManager>();
  EXPECT_FALSE(menu->endlessLock->activeSelf());
  menu->NewGameForEndless();
  rt.Frame(1.0 / 60);
  EXPECT_EQ(rt.scenes().activeScene().name(), "endless1");
}

TEST_F(MenuTest, TitleScreenGivesWayToTheMenuOnTheFirstKeyOnly) {
  SetBuild({"T_1", "F_end"});
  rt.time().SetTimeScale(0);  // as if left from an open pause menu
  OpenMenu();
  EXPECT_EQ(rt.time().timeScale(), 1);
  auto* key = rt.FindObjectOfType<PressAnyKey>();
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(key->isSet);

  bool down = true;
  // Sends a press and a release in alternate frames, so each later press is a new one and not a
  // key still held.
  rt.onInput = [&down](eng::Runtime& r) {
    if (down) r.input().KeyDown(SDLK_SPACE);
    else r.input().KeyUp(SDLK_SPACE);
    down = !down;
  };
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(key->isSet);
  EXPECT_FALSE(key->press->activeSelf());
  EXPECT_FALSE(key->tile->activeSelf());
  EXPECT_TRUE(key->menu->activeSelf());

  // Shown again by hand: if the second key press were handled like the first, it would be hidden
  // once more.
  key->press->SetActive(true);
  rt.RunFrames(3);  // up, down, up
  EXPECT_TRUE(key->press->activeSelf());
}

TEST_F(MenuTest, MenuStartSetsFrameRateInitsAHiddenSettingsPanelAndStartsMusic) {
  SetBuild({"T_1", "F_end"});
  // Comes after SetBuild so that it takes the place of the plain menu builder registered there.
  rt.scenes().RegisterBuilder("Menu", [this](eng::Runtime& r, eng::Scene&) {
    BuildMenu(r);
    BuildAudioManager(r);
    BuildSettingPanel(r, nullptr, false);
  });
  // Differs from the default level of 0, so finding it in the mixer proves that the stored value
  // was used.
  PlayerData::TempData().BGMVolume = -7;
  ASSERT_TRUE(rt.scenes().LoadSceneNow("Menu"));
  // the audio manager's creation leaves the stored level as it is
  EXPECT_EQ(MixerValue("BGMVolume"), -7);
  auto* bgm = rt.Find("Setting/Audio/BGM")->GetComponent<eng::Toggle>();
  // Taken before the first frame, to show that the menu's start adds no further handler.
  const size_t handlers = bgm->onValueChanged.size();

  rt.Frame(1.0 / 60);
  EXPECT_EQ(rt.time().targetFrameRate(), 144);
  EXPECT_EQ(bgm->onValueChanged.size(), handlers);  // Init ran again on the hidden panel, adding nothing
  // and the hidden panel gives the music the same level (a level scene has no panel)
  EXPECT_EQ(MixerValue("BGMVolume"), -7);
  EXPECT_TRUE(AudioManager::Instance()->bgmPlayer()->isPlaying());
}

// The colon is the full-width one; an ASCII colon would not match.
TEST(MenuVersion, LabelText) { EXPECT_EQ(menuManager::VersionText(), "Version：" + eng::Runtime::Version()); }

}  // namespace
}  // namespace dichroma::test
