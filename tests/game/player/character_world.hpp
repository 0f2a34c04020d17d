#pragma once
// A small level for the character and the colour-phased world: a game manager that
// loads a one-entry speed list and creates the character from a JSON template (dynamic
// body, frictionless box, feet point, animator with tiny red and blue state machines), a
// static floor on the ground layer whose top is at y = 0, and the map origin "zero".
// Scripted presses and touches go in through the runtime's input hook.
//
//   CharacterWorld w;                      // speed 8, spring (4, 12), bump 4 for 2 s
//   w.Load([](eng::Runtime& rt) { ... extra objects ... });
//   w.Settle();                            // the character stands on the floor
//   w.Press("Jump"); w.Frame();
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/platform/headless_platform.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/player/player_movement.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace dichroma::test {

// Physics layer of the floor and of every other ground in these scenes.
inline constexpr int kGroundLayer = 8;

struct WorldConfig {
  float speed = 8, gravity = 3, springX = 4, springY = 12, bump = 4, bumpTime = 2;
  int doubleJumpTimes = 0;
  // Floor end (x); the character falls off past it.
  float floorEnd = 200;
  // Screen size in pixels seen by the input (touch regions).
  eng::Vec2 screen{1920, 1080};
};

// The headless backend with another screen size.
class SizedPlatform : public eng::HeadlessPlatform {
 public:
  explicit SizedPlatform(eng::Vec2 s) : size_(s) {}
  eng::Vec2 ScreenSize() const override { return size_; }

 private:
  eng::Vec2 size_;
};

inline std::string StateMachine(const char* clipName) {
  return std::string(R"({"parameters": [
      {"name": "speed", "type": "float"}, {"name": "velocityY", "type": "float"},
      {"name": "jump", "type": "bool"}, {"name": "ground", "type": "bool"}, {"name": "dead", "type": "bool"}],
    "layers": [{"name": "Base", "defaultState": "run", "states": [
      {"name": "run", "clip": {"length": 0.5, "loop": true}},
      {"name": "idle", "clip": {"length": 0.5, "loop": true}},
      {"name": ")") +
         clipName + R"(", "clip": {"length": 0.5, "loop": true}}]}]})";
}

class CharacterWorld {
 public:
  explicit CharacterWorld(WorldConfig c = {}) : cfg(c) {
    PlayerMovement::ResetColourFlag();
    PlayerMovement::stableSpeed = 0;
    GameManager::_index = 0;
    if (cfg.screen.x != 1920 || cfg.screen.y != 1080) g.rt.SetPlatform(std::make_unique<SizedPlatform>(cfg.screen));
    g.Write("red.controller.json", StateMachine("red"));
    g.Write("blue.controller.json", StateMachine("blue"));
    g.Write("GameConfig.json", nlohmann::json{{"type", "Config"},
                                              {"fields",
                                               {{"Configs",
                                                 {{{"Speed", cfg.speed},
                                                   {"Gravity", cfg.gravity},
                                                   {"SpringForce", {cfg.springX, cfg.springY}},
                                                   {"Bump", cfg.bump},
                                                   {"BumpTime", cfg.bumpTime}}}}}}}
                                   .dump());
    nlohmann::json player = {
        {"name", "Player"},
        {"tag", "Player"},
        {"layer", 9},
        {"components",
         {{{"type", "Rigidbody2D"}, {"fields", {{"fixedRotation", true}}}},
          {{"type", "BoxCollider2D"}, {"fields", {{"size", {0.8, 1.0}}, {"friction", 0}}}},
          {{"type", "Animator"}, {"fields", {{"controller", "RedController"}}}},
          {{"type", "PlayerMovement"},
           {"fields",
            {{"redController", "RedController"},
             {"blueController", "BlueController"},
             {"groundCheck", {{"ref", "GroundCheck"}}},
             {"checkRadius", 0.1},
             {"checkRadiusCompensate", 0.5},
             {"groundLayer", 1u << kGroundLayer},
             {"jumpForce", 15},
             {"doubleJumpTimes", cfg.doubleJumpTimes},
             {"dust", {{"ref", "Dust"}}}}}},
          {{"type", "PlayerAnimation"}}}},
        {"children",
         {{{"name", "GroundCheck"}, {"transform", {{"position", {0, -0.5}}}}}, {{"name", "Dust"}, {"active", false}}}}};
    g.Write("Player.prefab.json", player.dump());
    manifest = {{{"address", "GameConfig"}, {"file", "GameConfig.json"}, {"type", "data:Config"}},
                {{"address", "RedController"}, {"file", "red.controller.json"}, {"type", "controller"}},
                {{"address", "BlueController"}, {"file", "blue.controller.json"}, {"type", "controller"}},
                {{"address", "Player"}, {"file", "Player.prefab.json"}, {"type", "template"}}};
    g.SetManifest(manifest);
    g.rt.onInput = [this](eng::Runtime& r) {
      for (auto& f : pending) f(r.input());
      pending.clear();
    };
  }

  // A state machine with the states "run", "idle" and `state`, loaded now (before Load).
  std::shared_ptr<eng::AnimatorController> Controller(const std::string& state) {
    const std::string file = state + ".controller.json";
    g.Write(file, StateMachine(state.c_str()));
    manifest.push_back({{"address", state}, {"file", file}, {"type", "controller"}});
    g.SetManifest(manifest);
    auto h = g.catalogue().LoadAssetAsync<eng::AnimatorController>(state);
    h.WaitForCompletion();
    return h.Result();
  }

  // Builds and loads the level (build index 1); `extra` adds objects before the game
  // manager is created. Loading again makes a new character.
  void Reload() {
    g.rt.scenes().LoadSceneNow("L_1");
    gm = GameManager::Instance();
    gm->InitMap();
    player = gm->Player();
  }
  void Load(std::function<void(eng::Runtime&)> extra = nullptr) {
    const float floorEnd = cfg.floorEnd;
    // build index 0 is the menu; the level is index 1
    if (g.rt.scenes().buildList().empty()) g.AddScene("Menu", [](eng::Runtime&, eng::Scene&) {});
    g.AddScene("L_1", [extra, floorEnd](eng::Runtime& rt, eng::Scene&) {
      rt.CreateObject("zero");
      eng::Object* floor = rt.CreateObject("Floor");
      floor->SetLayer(kGroundLayer);
      // from x = -10 to floorEnd, top at y = 0
      floor->transform().SetPosition({(floorEnd - 10) / 2, -0.5f, 0});
      auto* box = floor->AddComponent<eng::BoxCollider2D>();
      box->size = {floorEnd + 10, 1};
      box->friction = 0;
      box->Refresh();
      if (extra) extra(rt);
      rt.CreateObject("GameManager")->AddComponent<GameManager>();
    });
    Reload();
  }

  // Runs frames until pred holds (at most maxFrames); false when it never did.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames = 600, double dt = 1.0 / 60.0) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      g.rt.Frame(dt);
    }
    return pred();
  }
  double time() { return g.rt.time().time(); }
  int CountLog(const std::string& text) {
    int n = 0;
    for (auto& e : g.rt.log().recent()) n += e.text == text ? 1 : 0;
    return n;
  }

  // A few frames: the character lands and runs.
  void Settle(int frames = 60) { g.rt.RunFrames(frames); }

  void Frame(double dt = 1.0 / 60.0) { g.rt.Frame(dt); }
  // Frames until at least one physics step has run (a 60 Hz frame may have none).
  void StepFrame(double dt = 1.0 / 60.0) {
    const double before = g.rt.time().fixedTime();
    for (int i = 0; i < 10 && g.rt.time().fixedTime() == before; ++i) g.rt.Frame(dt);
  }
  void Frames(int n, double dt = 1.0 / 60.0) { g.rt.RunFrames(n, dt); }

  // Input made at the start of the next frame.
  void Press(const std::string& button) {
    pending.push_back([button](eng::Input& in) { in.PressButton(button); });
  }
  void TouchDown(eng::Vec2 p, int finger = 0) {
    pending.push_back([p, finger](eng::Input& in) { in.TouchDown(finger, p); });
  }
  void TouchUp(eng::Vec2 p, int finger = 0) {
    pending.push_back([p, finger](eng::Input& in) { in.TouchUp(finger, p); });
  }
  void TouchCancel(int finger = 0) {
    pending.push_back([finger](eng::Input& in) { in.TouchCancel(finger); });
  }

  eng::Rigidbody2D& body() { return *player->Rb(); }
  eng::Vec3 pos() { return player->transform().position(); }
  eng::Animator& anim() { return *player->anim; }

  WorldConfig cfg;
  GameRuntime g;
  GameManager* gm = nullptr;
  PlayerMovement* player = nullptr;
  std::vector<std::function<void(eng::Input&)>> pending;
  nlohmann::json manifest;
};

// A static box collider object on the ground layer (or a trigger with a tag).
inline eng::Object* MakeBox(eng::Runtime& rt, const std::string& name, eng::Vec2 center, eng::Vec2 size,
                            bool trigger = false, const std::string& tag = "Untagged") {
  eng::Object* o = rt.CreateObject(name);
  o->SetLayer(trigger ? 0 : kGroundLayer);
  o->SetTag(tag);
  o->transform().SetPosition({center.x, center.y, 0});
  auto* b = o->AddComponent<eng::BoxCollider2D>();
  b->size = size;
  b->isTrigger = trigger;
  b->friction = 0;
  b->Refresh();
  return o;
}

}  // namespace dichroma::test
