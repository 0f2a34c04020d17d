#pragma once
// A small level for game-flow tests: the test character, the speed list 10/9/8/7, and
// scenes holding "zero", a follow camera, an in-game interface and a game manager.
#include <functional>
#include <string>
#include <vector>

#include "tests/game/support/level_rig.hpp"

namespace dichroma::test {

struct SceneOptions {
  bool mapReady = false;         // authored on the scene's game manager
  bool placeGameManager = true;  // false: created on demand by the first Instance()
  std::function<void(eng::Runtime&)> extra = nullptr;
};

class FlowWorld {
 public:
  explicit FlowWorld(const std::string& config = "") {
    ResetFlowStatics();
    AddTestCharacter(g, config);
    // scripted input: each frame's presses, applied in that frame's input phase
    g.rt.onInput = [this](eng::Runtime& rt) {
      if (nextInput) {
        auto f = std::move(nextInput);
        nextInput = nullptr;
        f(rt.input());
      }
    };
  }
  ~FlowWorld() { ResetFlowStatics(); }

  // Build list: index 0 "Menu", then the named level scenes in call order.
  void AddLevel(const std::string& name, SceneOptions o = {}) {
    if (g.rt.scenes().buildList().empty()) g.AddScene("Menu", [](eng::Runtime&, eng::Scene&) {});
    g.AddScene(name, [o](eng::Runtime& rt, eng::Scene&) {
      BuildLevelParts(rt);
      if (o.placeGameManager) rt.CreateObject("GameManager")->AddComponent<GameManager>()->mapReady = o.mapReady;
      if (o.extra) o.extra(rt);
    });
  }
  void Load(const std::string& name) { ASSERT_TRUE(g.rt.scenes().LoadSceneNow(name)); }

  GameManager* gm() { return GameManager::Instance(); }
  PlayerMovement* player() { return gm()->Player(); }
  UIManager* ui() { return UIManager::Instance(); }
  eng::Object* deadPanel() { return ui()->deadPanel.Get(); }
  std::string subtitle() { return Subtitle(g); }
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
