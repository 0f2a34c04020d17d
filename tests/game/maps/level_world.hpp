#pragma once
// Small level content written into the fixture's scratch folder: a speed list, a character,
// link rooms and map modules as templates, and a manifest naming them.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/runtime.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/maps/map_generator.hpp"
#include "game/player/player_movement.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace maps_test {

using nlohmann::json;

// A character that hovers (gravity 0 in the air) and runs at the base speed.
inline json PlayerTemplate(const char* bodyType = "Dynamic") {
  return json{{"name", "Player"},
              {"tag", "Player"},
              {"components",
               {{{"type", "Rigidbody2D"}, {"fields", {{"bodyType", bodyType}, {"fixedRotation", true}}}},
                {{"type", "BoxCollider2D"}, {"fields", {{"size", {0.8, 1.6}}}}},
                {{"type", "PlayerMovement"}, {"fields", {{"speed", 10}}}}}}};
}

// A link room template: a root named `name` with an inactive child "Goal".
inline json LinkTemplate(const std::string& name) {
  return json{{"name", name}, {"children", {{{"name", "Goal"}, {"active", false}}}}};
}

// A map module template with a MapModuel and `points` collection points (one inactive extra).
inline json ModuleTemplate(const std::string& name, int points = 0) {
  json children = json::array();
  for (int i = 0; i < points; ++i)
    children.push_back({{"name", "P" + std::to_string(i)}, {"components", {{{"type", "CollectionPoint"}}}}});
  children.push_back({{"name", "Hidden"}, {"active", false}, {"components", {{{"type", "CollectionPoint"}}}}});
  return json{{"name", name}, {"components", {{{"type", "MapModuel"}}}}, {"children", children}};
}

struct Content {
  json manifest = json::array();
  dichroma::test::GameRuntime& g;
  explicit Content(dichroma::test::GameRuntime& gr) : g(gr) {
    g.Write(
        "GameConfig.json",
        R"({"type": "Config", "fields": {"Configs": [{"Speed": 10, "Gravity": 0, "SpringForce": [5, 10], "Bump": 5, "BumpTime": 1}]}})");
    manifest.push_back({{"address", "GameConfig"}, {"file", "GameConfig.json"}, {"type", "data:Config"}});
  }
  void Template(const json& t, std::vector<std::string> labels, const std::string& address = "") {
    const std::string a = address.empty() ? t["name"].get<std::string>() : address;
    g.Write(a + ".prefab.json", t.dump());
    manifest.push_back({{"address", a}, {"file", a + ".prefab.json"}, {"type", "template"}, {"labels", labels}});
  }
  void Player(const char* bodyType = "Dynamic") { Template(PlayerTemplate(bodyType), {}, "Player"); }
  void Apply() { g.SetManifest(manifest); }
};

// Children of `parent` in order, by name.
inline std::vector<std::string> ChildNames(const eng::Object& parent) {
  std::vector<std::string> out;
  for (auto* c : parent.children()) out.push_back(c->name());
  return out;
}

inline void ResetProcessState(float baseSpeed) {
  dichroma::PlayerMovement::ResetColourFlag();
  dichroma::PlayerMovement::stableSpeed = 0;
  dichroma::GameManager::_index = 0;
  dichroma::MapGenerator::currentModuleIndex = 0;
  dichroma::MapGenerator::ModulePositions().clear();
  dichroma::SpeedController::Instance()->SetSpeed(baseSpeed);
}

}  // namespace maps_test
