#pragma once
// A story level for revival tests: the test character, the speed list, a death panel
// whose "reborn" button the interface wires to ShowAds, a subtitle, an inactive map
// generator with three stretches, and the ads settings given (ads.json).
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/ads_service.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/files.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/follow_camera.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/maps/map_generator.hpp"
#include "game/player/player_movement.hpp"
#include "game/ui/ui_manager.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace dichroma::test {

// `extra` adds objects to the level scene.
class RevivalWorld {
 public:
  explicit RevivalWorld(const std::string& adsJson, std::function<void(eng::Runtime&)> extra = nullptr) {
    GameManager::_index = 0;
    PlayerMovement::stableSpeed = 0;
    PlayerMovement::ResetColourFlag();
    for (const char* f : {"Player.prefab.json", "PlayerController.controller.json", "GameConfig.json"})
      g.Write(f, *eng::files::Read(std::string(DICHROMA_SOURCE_DIR) + "/tests/game/ads/data/" + f));
    g.Write("ads.json", adsJson);
    g.rt.Get<eng::AdsService>()->ReloadSettings();
    g.SetManifest({{{"address", "GameConfig"}, {"file", "GameConfig.json"}, {"type", "data:Config"}},
                   {{"address", "Player"}, {"file", "Player.prefab.json"}, {"type", "template"}},
                   {{"address", "PlayerController"}, {"file", "PlayerController.controller.json"}, {"type", "controller"}}});
    g.AddScene("Menu", [](eng::Runtime&, eng::Scene&) {});
    g.AddScene("L_1", [extra](eng::Runtime& rt, eng::Scene&) {
      rt.CreateObject("zero")->transform().SetPosition({3, 1, 0});
      eng::Object* cam = rt.CreateObject("Main Camera");
      cam->AddComponent<eng::Camera>();
      cam->AddComponent<eng::FollowCamera>();
      eng::Object* uiObj = rt.CreateObject("UIManager");
      eng::Object* dead = rt.CreateObject("deadPanel", uiObj);
      rt.CreateObject("reborn", dead)->AddComponent<eng::Button>();
      dead->SetActive(false);
      eng::Object* pause = rt.CreateObject("pauseButton", uiObj);
      eng::Object* resume = rt.CreateObject("Btn_Resume", uiObj);
      resume->AddComponent<eng::Button>();
      rt.CreateObject("Text-1", uiObj)->AddComponent<eng::Text>();
      auto* ui = uiObj->AddComponent<UIManager>();
      ui->deadPanel = dead;
      ui->pauseButton = pause;
      ui->Btn_Resume = resume;
      rt.CreateObject("GameManager")->AddComponent<GameManager>()->mapReady = true;
      // the level's generator, its layout not run (inactive): the stretches above stand
      eng::Object* gen = rt.CreateObject("MapGenerator");
      gen->SetActive(false);
      gen->AddComponent<MapGenerator>();
      if (extra) extra(rt);
    });
    EXPECT_TRUE(g.rt.scenes().LoadSceneNow("L_1"));
    // three stretches; the character is in the second one
    MapGenerator::ModulePositions() = {3, 40, 80};
    MapGenerator::currentModuleIndex = 1;
  }
  ~RevivalWorld() {
    GameManager::_index = 0;
    PlayerMovement::stableSpeed = 0;
    MapGenerator::ModulePositions().clear();
    MapGenerator::currentModuleIndex = 0;
  }

  PlayerMovement* player() { return GameManager::Instance()->Player(); }
  eng::Object* deadPanel() { return UIManager::Instance()->deadPanel.Get(); }
  eng::Button* reborn() { return deadPanel()->FindChild("reborn")->GetComponent<eng::Button>(); }
  bool pauseShown() { return UIManager::Instance()->pauseButton->activeSelf(); }
  std::string subtitle() { return g.rt.Find("UIManager/Text-1")->GetComponent<eng::Text>()->text(); }
  void Frames(int n) { g.rt.RunFrames(n, 1.0 / 60.0); }
  // Kill the character and let the game manager handle it.
  void Die() {
    player()->isDead = true;
    // the panel comes up 0.6 s after the death
    Frames(38);
    ASSERT_TRUE(deadPanel()->activeSelf());
  }
  // Frames until the ad is ready (at most 2 s); the first one runs the manager's start.
  void WaitReady() {
    Frames(1);
    for (int i = 0; i < 120 && !reborn()->interactable(); ++i) Frames(1);
    ASSERT_TRUE(reborn()->interactable());
  }
  // Changes of the subtitle over n frames.
  std::vector<std::string> SubtitlesOver(int n) {
    std::vector<std::string> seen;
    std::string last = subtitle();
    for (int i = 0; i < n; ++i) {
      Frames(1);
      if (subtitle() != last) seen.push_back(last = subtitle());
    }
    return seen;
  }

  test::GameRuntime g;
};

}  // namespace dichroma::test
