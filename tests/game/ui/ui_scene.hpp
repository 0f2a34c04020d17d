#pragma once
// A small level interface built in code for the interface tests: a game manager, the
// "UIManager" root with the children the interface wires (subtitle, dialog panel, pause
// menu, death and completion panels, jump and switch buttons), a speed list of 10, 9, 8, 7
// and the grade images and menu backgrounds as tiny pictures.
#include <string>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/files.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/player/player_movement.hpp"
#include "game/ui/dialog_panel.hpp"
#include "game/ui/ui_manager.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace dichroma::test {

inline std::string Svg(const char* fill) {
  return std::string(
             R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill=")") +
         fill + R"("/></svg>)";
}

// Speed list, grade images (label "Complete") and the pause menu's built-in backgrounds;
// with `character`, also the game-flow tests' character (frozen in these map-less levels).
inline void WriteLevelContent(GameRuntime& g, bool character = false) {
  g.Write("GameConfig.json", R"({"type": "Config", "fields": {"Configs": [
      {"Speed": 10, "Gravity": 4, "Bump": 5, "BumpTime": 1},
      {"Speed": 9, "Gravity": 3.5, "Bump": 5, "BumpTime": 1},
      {"Speed": 8, "Gravity": 3, "Bump": 4, "BumpTime": 1},
      {"Speed": 7, "Gravity": 2.5, "Bump": 4, "BumpTime": 1}]}})");
  g.Write("grades/1.svg", Svg("#ffd700"));
  g.Write("grades/2.svg", Svg("#c0c0c0"));
  g.Write("grades/3.svg", Svg("#cd7f32"));
  for (const char* r : {"Menu_Loading", "Menu_Space", "Menu_StaffName"})
    g.Write(std::string("resources/UI/") + r + ".svg", Svg("#202020"));
  nlohmann::json manifest = {
      {{"address", "GameConfig"}, {"file", "GameConfig.json"}, {"type", "data:Config"}},
      {{"address", "grade-1"}, {"file", "grades/1.svg"}, {"type", "sprite"}, {"labels", {"Complete"}}},
      {{"address", "grade-2"}, {"file", "grades/2.svg"}, {"type", "sprite"}, {"labels", {"Complete"}}},
      {{"address", "grade-3"}, {"file", "grades/3.svg"}, {"type", "sprite"}, {"labels", {"Complete"}}},
  };
  if (character) {
    for (const char* f : {"Player.prefab.json", "PlayerController.controller.json"})
      g.Write(f, *eng::files::Read(std::string(DICHROMA_SOURCE_DIR) + "/tests/game/support/data/" + f));
    manifest.push_back({{"address", "Player"}, {"file", "Player.prefab.json"}, {"type", "template"}});
    manifest.push_back(
        {{"address", "PlayerController"}, {"file", "PlayerController.controller.json"}, {"type", "controller"}});
  }
  g.SetManifest(manifest);
}

// A fresh process as far as the game's class-wide state goes.
inline void ResetGameStatics() {
  GameManager::_index = 0;
  PlayerMovement::stableSpeed = 0;
}

inline eng::Object* UiChild(eng::Runtime& rt, eng::Object* parent, const char* name, bool active = true) {
  eng::Object* o = rt.CreateObject(name, parent);
  o->AddComponent<eng::UIRect>();
  o->SetActive(active);
  return o;
}

inline eng::Button* UiButton(eng::Runtime& rt, eng::Object* parent, const char* name) {
  return UiChild(rt, parent, name)->AddComponent<eng::Button>();
}

inline eng::Text* UiText(eng::Runtime& rt, eng::Object* parent, const char* name) {
  return UiChild(rt, parent, name)->AddComponent<eng::Text>();
}

// The dialog panel's tree under `parent`: DialogBox/{Name,Content}/Text, WaitTip, Options.
inline eng::Object* BuildDialog(eng::Runtime& rt, eng::Object* parent) {
  eng::Object* d = UiChild(rt, parent, "Dialog");
  eng::Object* box = UiChild(rt, d, "DialogBox");
  UiText(rt, UiChild(rt, box, "Name"), "Text");
  UiText(rt, UiChild(rt, box, "Content"), "Text");
  UiChild(rt, d, "WaitTip");
  UiChild(rt, d, "Options");
  d->AddComponent<DialogPanel>();
  return d;
}

// Game manager plus interface. Meant for a scene builder (creation calls run together
// after it, game manager first).
inline void BuildLevel(eng::Runtime& rt) {
  rt.CreateObject("zero");
  rt.CreateObject("GameManager")->AddComponent<GameManager>();

  eng::Object* root = rt.CreateObject("UIManager");
  root->AddComponent<eng::Canvas>();
  UiText(rt, root, "Text-1");
  BuildDialog(rt, root);
  UiButton(rt, root, "jump");
  UiButton(rt, root, "switch");
  eng::Object* pause = &UiButton(rt, root, "PauseButton")->object();

  eng::Object* menu = UiChild(rt, root, "PauseMenu", false);
  menu->AddComponent<eng::Image>();
  eng::Object* panel = UiChild(rt, menu, "PausePanel", false);
  UiButton(rt, panel, "Resume");
  eng::Object* levels = UiChild(rt, menu, "LevelPanel", false);
  eng::Object* staff = UiChild(rt, menu, "StaffPanel", false);

  eng::Object* dead = UiChild(rt, root, "deadPanel", false);
  UiButton(rt, dead, "difficulty");
  UiButton(rt, dead, "back");
  UiButton(rt, dead, "reborn");
  eng::Object* select = UiChild(rt, dead, "selectDiff", false);
  UiButton(rt, select, "back");
  UiButton(rt, select, "down");
  UiButton(rt, select, "release");

  eng::Object* complete = UiChild(rt, root, "LevelComplete", false);
  UiChild(rt, complete, "Image")->AddComponent<eng::Image>();
  eng::Object* stars = UiChild(rt, complete, "Stars");
  for (const char* n : {"1", "2", "3"}) UiChild(rt, stars, n)->AddComponent<eng::Image>();
  UiButton(rt, complete, "higher");
  UiButton(rt, complete, "next");

  auto* ui = root->AddComponent<UIManager>();
  ui->PauseMenu = menu;
  ui->PausePanel = panel;
  ui->StaffPanel = staff;
  ui->LevelPanel = levels;
  ui->deadPanel = dead;
  ui->pauseButton = pause;
  ui->Btn_Resume = panel->FindChild("Resume");
  ui->LevelComplete = complete;
}

// Clicks the button at a path from the interface root ("deadPanel/selectDiff/down").
inline void Click(eng::Runtime& rt, const std::string& path) {
  eng::Object* o = rt.Find("UIManager/" + path);
  if (!o) throw std::runtime_error("no object UIManager/" + path);
  auto* b = o->GetComponent<eng::Button>();
  if (!b) throw std::runtime_error("no button at UIManager/" + path);
  b->Press();
}

inline bool Active(eng::Runtime& rt, const std::string& path) {
  eng::Object* o = rt.Find("UIManager/" + path);
  return o && o->activeInHierarchy();
}

}  // namespace dichroma::test
