#pragma once
// The real content (project, catalogue, shared templates) in a fresh headless runtime,
// with small test scenes built from the shared level blocks on a Tiles/Ground floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/asset_catalogue.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "game/flow/game_manager.hpp"
#include "game/player/player_movement.hpp"
#include "tests/content/game_content.hpp"

namespace dichroma::test {

// A floor of Tiles/Ground from x = left to left + width, surface at y = -1 (2 rows), with
// holes at the given columns (x = left + column).
inline nlohmann::json Floor(int width, std::vector<int> holes = {}, float left = -5) {
  std::vector<int> tiles(static_cast<size_t>(2 * width), 0);
  for (int x = 0; x < width; ++x) {
    if (std::find(holes.begin(), holes.end(), x) != holes.end()) continue;
    tiles[static_cast<size_t>(x)] = 1;
    tiles[static_cast<size_t>(width + x)] = 2;
  }
  return {
      {"name", "Floor"},
      {"transform", {{"position", {left, -3, 0}}}},
      {"components",
       {{{"type", "Tilemap"},
         {"fields",
          {{"tilesets", {"Tiles/Ground"}}, {"width", width}, {"height", 2}, {"tiles", tiles}, {"cellSize", {1, 1}}}}},
        {{"type", "TilemapCollider2D"}, {"fields", nlohmann::json::object()}}}}};
}
inline nlohmann::json At(const std::string& prefab, float x, float y) {
  return {{"prefab", prefab}, {"transform", {{"position", {x, y, 0}}}}};
}

class SharedContent : public GameContent<> {
 protected:
  std::vector<std::string> pressed;

  void SetUp() override {
    GameContent::SetUp();
    if (HasFatalFailure()) return;
    rt.onInput = [this](eng::Runtime& r) {
      for (auto& b : pressed) r.input().PressButton(b);
      pressed.clear();
    };
  }

  // Warnings and errors of the log, leaving out the two every headless level has (no
  // advertising id, the logger's own start-up lines).
  std::vector<std::string> Faults() const {
    std::vector<std::string> out;
    for (const auto& e : rt.log().recent()) {
      if (e.type == eng::LogType::Log) continue;
      const std::string& t = e.text;
      if (t.find("Ads:") != std::string::npos || t.find("MyGameClass Start") != std::string::npos ||
          t.find("测试错误") != std::string::npos)
        continue;
      out.push_back(t);
    }
    return out;
  }

  // A level-like scene from the shared blocks plus extra roots. A name starting with
  // "Tutorial" never freezes the character, so no map generator is needed.
  void LoadScene(const std::string& name, const std::vector<nlohmann::json>& extra) {
    nlohmann::json objects = nlohmann::json::array({
        {{"prefab", "Level/Logger"}},
        {{"prefab", "Level/GameManager"}},
        {{"prefab", "Level/Camera"}},
        {{"name", "zero"}, {"transform", {{"position", {0, -3, 0}}}}},
        {{"prefab", "Audio/Manager"}},
        {{"prefab", "Level/Collect"}},
    });
    for (auto& o : extra) objects.push_back(o);
    g.Write("scenes/" + name + ".scene",
            nlohmann::json{{"settings", nlohmann::json::object()}, {"objects", objects}}.dump());
    g.AddSceneFile(name, "scenes/" + name + ".scene");
    rt.scenes().LoadSceneNow(name);
  }

  // Background loads finish in real time while a headless frame takes none: give the
  // loader a moment before each frame until the condition holds (at most `frames`).
  bool FramesUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      rt.RunFrames(1);
    }
    return done();
  }

  // Bump sounds played so far (the character's thud).
  size_t BumpSounds() {
    size_t n = 0;
    for (const auto& r : rt.Get<eng::AudioSystem>()->history())
      if (r.clip.find("bump") != std::string::npos && r.kind != eng::AudioRecord::Kind::Stop) ++n;
    return n;
  }

  GameManager* Manager() { return rt.FindObjectOfType<GameManager>(true); }
  PlayerMovement* Player() {
    GameManager* gm = Manager();
    return gm ? gm->Player() : nullptr;
  }
};

}  // namespace dichroma::test
