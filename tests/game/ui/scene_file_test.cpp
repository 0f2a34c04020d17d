#include <gtest/gtest.h>

#include "engine/platform/state_report.hpp"
#include "game/ui/ui_types.hpp"
#include "tests/game/ui/ui_scene.hpp"

namespace dichroma::test {
namespace {

// The interface as content authors write it: every field name resolves from a scene file,
// and the run summary reports what the interface shows.
TEST(InterfaceSceneFile, LoadsWiresAndReports) {
  GameRuntime g;
  ResetGameStatics();
  WriteLevelContent(g);
  auto scene = eng::files::Read(std::string(DICHROMA_SOURCE_DIR) + "/tests/game/ui/data/level_ui.scene");
  ASSERT_TRUE(scene);
  g.Write("scenes/L_1.scene", *scene);
  g.AddSceneFile("L_1", "scenes/L_1.scene");
  ASSERT_TRUE(g.rt.scenes().LoadSceneNow("L_1"))
      << (g.rt.log().recent().empty() ? "" : g.rt.log().recent().back().text);
  g.rt.Frame(1.0 / 60);

  UIManager* ui = UIManager::Instance();
  EXPECT_EQ(ui->PauseMenu.Get(), g.rt.Find("UIManager/PauseMenu"));
  EXPECT_EQ(ui->Btn_Resume.Get(), g.rt.Find("UIManager/PauseMenu/PausePanel/Resume"));
  EXPECT_EQ(ui->LevelComplete.Get(), g.rt.Find("UIManager/LevelComplete"));
  EXPECT_TRUE(ui->LevelPanel.Empty());
  ASSERT_TRUE(ui->DialogPanel);
  EXPECT_FALSE(ui->DialogPanel->boxShown());  // hidden at creation

  Click(g.rt, "PauseButton");
  EXPECT_TRUE(GameManager::Instance()->isPauseShow);

  RegisterUiState();
  ui->SetSubtitle("2");
  const nlohmann::json state = eng::StateReport::Build(g.rt, 1);
  const nlohmann::json& s = state["game"]["ui"];
  EXPECT_EQ(s["subtitle"], "2");
  EXPECT_EQ(s["pauseMenu"], true);
  EXPECT_EQ(s["deadPanel"], false);
  EXPECT_EQ(s["dialog"]["box"], false);
}

}  // namespace
}  // namespace dichroma::test
