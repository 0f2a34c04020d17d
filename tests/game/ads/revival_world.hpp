#pragma once
// A story level for revival tests: the test character, the speed list, a death panel
// whose "reborn" button the interface wires to ShowAds, a subtitle, an inactive map
// generator with three stretches, and the ads settings given (ads.json).
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/ads_service.hpp"
#include "engine/anim/animator.hpp"
#include "game/flow/player_data.hpp"
#include "game/maps/map_generator.hpp"
#include "tests/game/support/level_rig.hpp"

namespace dichroma::test {

// `extra` adds objects to the level scene.
class RevivalWorld {
 public:
  explicit RevivalWorld(const std::string& adsJson, std::function<void(eng::Runtime&)> extra = nullptr) {
    ResetFlowStatics();
    AddTestCharacter(g);
    g.Write("ads.json", adsJson);
    g.rt.Get<eng::AdsService>()->ReloadSettings();
    g.AddScene("Menu", [](eng::Runtime&, eng::Scene&) {});
    g.AddScene("L_1", [extra](eng::Runtime& rt, eng::Scene&) {
      BuildLevelParts(rt, /*reborn=*/true);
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
    ResetFlowStatics();
    MapGenerator::ModulePositions().clear();
    MapGenerator::currentModuleIndex = 0;
  }

  PlayerMovement* player() { return GameManager::Instance()->Player(); }
  eng::Object* deadPanel() { return UIManager::Instance()->deadPanel.Get(); }
  eng::Button* reborn() { return deadPanel()->FindChild("reborn")->GetComponent<eng::Button>(); }
  bool pauseShown() { return UIManager::Instance()->pauseButton->activeSelf(); }
  std::string subtitle() { return Subtitle(g); }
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
