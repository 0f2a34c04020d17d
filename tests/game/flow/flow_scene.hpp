#pragma once
// A small level for game-flow tests: the test character, the speed list 10/9/8/7, and
// scenes holding "zero", a follow camera, an in-game interface and a game manager.
#include <functional>
#include <string>
#include <vector>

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

struct SceneOptions {
  bool mapReady = false;        // authored on the scene's game manager
  bool placeGameManager = true;  // false: created on demand by the first Instance()
  std::function<void(eng::Runtime&)> extra = nullptr;
};

class FlowWorld {
 public:
  explicit FlowWorld(const std::string& config = "") {
    GameManager::_index = 0;
    PlayerMovement::stableSpeed = 0;
    PlayerMovement::ResetColourFlag();
    for (const char* f : {"Player.prefab.json", "PlayerController.controller.json", "GameConfig.json"})
      g.Write(f, *eng::files::Read(std::string(DICHROMA_SOURCE_DIR) + "/tests/game/flow/data/" + f));
    if (!config.empty()) g.Write("GameConfig.json", config);
    g.SetManifest({{{"address", "GameConfig"}, {"file", "GameConfig.json"}, {"type", "data:Config"}},
                   {{"address", "Player"}, {"file", "Player.prefab.json"}, {"type", "template"}},
                   {{"address", "PlayerController"}, {"file", "PlayerController.controller.json"}, {"type", "controller"}}});
    // scripted input: each frame's presses, applied in that frame's input phase
    g.rt.onInput = [this](eng::Runtime& rt) {
      if (nextInput) {
        auto f = std::move(nextInput);
        nextInput = nullptr;
        f(rt.input());
      }
    };
  }
  ~FlowWorld() {
    GameManager::_index = 0;
    PlayerMovement::stableSpeed = 0;
  }

  // Build list: index 0 "Menu", then the named level scenes in call order.
  void AddLevel(const std::string& name, SceneOptions o = {}) {
    if (g.rt.scenes().buildList().empty()) g.AddScene("Menu", [](eng::Runtime&, eng::Scene&) {});
    g.AddScene(name, [o](eng::Runtime& rt, eng::Scene&) {
      rt.CreateObject("zero")->transform().SetPosition({3, 1, 0});
      eng::Object* cam = rt.CreateObject("Main Camera");
      cam->AddComponent<eng::Camera>();
      cam->AddComponent<eng::FollowCamera>();
      // the in-game interface with the parts the game manager drives
      eng::Object* uiObj = rt.CreateObject("UIManager");
      eng::Object* dead = rt.CreateObject("deadPanel", uiObj);
      dead->SetActive(false);
      eng::Object* pause = rt.CreateObject("pauseButton", uiObj);
      eng::Object* resume = rt.CreateObject("Btn_Resume", uiObj);
      resume->AddComponent<eng::Button>();
      rt.CreateObject("Text-1", uiObj)->AddComponent<eng::Text>();
      auto* ui = uiObj->AddComponent<UIManager>();
      ui->deadPanel = dead;
      ui->pauseButton = pause;
      ui->Btn_Resume = resume;
      if (o.placeGameManager) rt.CreateObject("GameManager")->AddComponent<GameManager>()->mapReady = o.mapReady;
      if (o.extra) o.extra(rt);
    });
  }
  void Load(const std::string& name) { ASSERT_TRUE(g.rt.scenes().LoadSceneNow(name)); }

  GameManager* gm() { return GameManager::Instance(); }
  PlayerMovement* player() { return gm()->Player(); }
  UIManager* ui() { return UIManager::Instance(); }
  eng::Object* deadPanel() { return ui()->deadPanel.Get(); }
  std::string subtitle() { return g.rt.Find("UIManager/Text-1")->GetComponent<eng::Text>()->text(); }
  int pref(const char* key) { return g.rt.prefs().GetInt(key); }
  void Frame() { g.rt.Frame(1.0 / 60.0); }
  void Frames(int n) { g.rt.RunFrames(n, 1.0 / 60.0); }
  // One frame with input events applied in its input phase.
  void FrameWith(std::function<void(eng::Input&)> f) {
    nextInput = std::move(f);
    Frame();
  }

  GameRuntime g;

 private:
  std::function<void(eng::Input&)> nextInput;
};

}  // namespace dichroma::test
