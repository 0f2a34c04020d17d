#pragma once
// What the game-flow and revival tests build their levels from: the test character and
// speed list of tests/game/support/data/ in the catalogue, and the scene objects the game
// manager drives ("zero", a follow camera, the in-game interface's death panel, pause and
// resume buttons and subtitle).
#include <string>

#include "engine/core/files.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/follow_camera.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/game_manager.hpp"
#include "game/player/player_movement.hpp"
#include "game/ui/ui_manager.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace dichroma::test {

// The speed list's position and the character's class-wide state as in a new process.
inline void ResetFlowStatics() {
  GameManager::_index = 0;
  PlayerMovement::stableSpeed = 0;
  PlayerMovement::ResetColourFlag();
}

// The character "Player" (body, box, animator idle/run, movement), its controller and the
// speed list "GameConfig" 10/9/8/7 in the catalogue; `config` replaces the speed list.
inline void AddTestCharacter(GameRuntime& g, const std::string& config = "") {
  for (const char* f : {"Player.prefab.json", "PlayerController.controller.json", "GameConfig.json"})
    g.Write(f, *eng::files::Read(std::string(DICHROMA_SOURCE_DIR) + "/tests/game/support/data/" + f));
  if (!config.empty()) g.Write("GameConfig.json", config);
  g.SetManifest(
      {{{"address", "GameConfig"}, {"file", "GameConfig.json"}, {"type", "data:Config"}},
       {{"address", "Player"}, {"file", "Player.prefab.json"}, {"type", "template"}},
       {{"address", "PlayerController"}, {"file", "PlayerController.controller.json"}, {"type", "controller"}}});
}

// For a scene builder: "zero" at (3, 1), a follow camera, and "UIManager" with an inactive
// "deadPanel" (holding a "reborn" button with `reborn`), "pauseButton", "Btn_Resume" and
// the subtitle "Text-1".
inline void BuildLevelParts(eng::Runtime& rt, bool reborn = false) {
  rt.CreateObject("zero")->transform().SetPosition({3, 1, 0});
  eng::Object* cam = rt.CreateObject("Main Camera");
  cam->AddComponent<eng::Camera>();
  cam->AddComponent<eng::FollowCamera>();
  eng::Object* uiObj = rt.CreateObject("UIManager");
  eng::Object* dead = rt.CreateObject("deadPanel", uiObj);
  if (reborn) rt.CreateObject("reborn", dead)->AddComponent<eng::Button>();
  dead->SetActive(false);
  eng::Object* pause = rt.CreateObject("pauseButton", uiObj);
  eng::Object* resume = rt.CreateObject("Btn_Resume", uiObj);
  resume->AddComponent<eng::Button>();
  rt.CreateObject("Text-1", uiObj)->AddComponent<eng::Text>();
  auto* ui = uiObj->AddComponent<UIManager>();
  ui->deadPanel = dead;
  ui->pauseButton = pause;
  ui->Btn_Resume = resume;
}

// The subtitle's text.
inline std::string Subtitle(GameRuntime& g) { return g.rt.Find("UIManager/Text-1")->GetComponent<eng::Text>()->text(); }

}  // namespace dichroma::test
