/*
 * Makes the flow classes known to a type registry and adds a writer to the state report. The two
 * functions are independent: one fills the registry it is given, the other installs its writer
 * once per process. That writer captures nothing and looks up the runtime, manager and character
 * each time it runs, so it keeps no pointer to an object that a scene change removes.
 */
#include "game/flow/flow_types.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/platform/state_report.hpp"
#include "engine/timeline/playable_director.hpp"
#include "game/flow/config.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

void RegisterFlowTypes(eng::TypeRegistry& reg) {
  reg.DataAsset<Config>("Config").Field("Configs", &Config::Configs);

  // first of all: its creation loads the speed list that others read at their creation
  reg.Component<GameManager>("GameManager")
      .Field("isPauseShow", &GameManager::isPauseShow)
      .Field("isLevelShow", &GameManager::isLevelShow)
      .Field("isGoalShow", &GameManager::isGoalShow)
      .Field("gameOver", &GameManager::gameOver)
      .Field("showDeath", &GameManager::showDeath)
      .Field("playerReady", &GameManager::playerReady)
      .Field("mapReady", &GameManager::mapReady)
      .Field("CurrentSeed", &GameManager::CurrentSeed)
      .Field("gameState", &GameManager::gameState)
      .Field("CurrentDirector", &GameManager::CurrentDirector)
      .Order(-100);

  // right after the game manager: a copy placed in a scene reads the loaded list
  reg.Component<SpeedController>("SpeedController")
      .Field("isTest", &SpeedController::isTest)
      .Field("testSpeed", &SpeedController::testSpeed)
      .Order(-90);
}

void RegisterFlowState() {
  // The flag outlives any single runtime; a second call would otherwise add another writer that
  // fills the same entries again.
  static bool added = false;
  if (added) return;
  added = true;
  eng::StateReport::AddWriter([](nlohmann::json& game) {
    // With no current runtime the summary gets none of these entries.
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    if (!rt) return;
    // look only: a summary never creates a manager
    GameManager* gm = rt->FindObjectOfType<GameManager>(true);
    // The manager's own character comes first; the search covers a scene without a manager or a
    // manager whose character is not set.
    PlayerMovement* p = gm && gm->Player() ? gm->Player() : rt->FindObjectOfType<PlayerMovement>(true);
    if (p) {
      nlohmann::json j;
      const eng::Vec3 pos = p->transform().position();
      j["x"] = pos.x;
      j["y"] = pos.y;
      // Without a rigid body "vx" and "vy" are absent, not zero.
      if (eng::Rigidbody2D* rb = p->Rb()) {
        const eng::Vec2 v = rb->velocity();
        j["vx"] = v.x;
        j["vy"] = v.y;
      }
      j["isDead"] = p->isDead;
      j["isRed"] = PlayerMovement::IsRed();
      j["isGround"] = p->isGround;
      j["isJump"] = p->isJump;
      j["doubleJumpTimes"] = p->DoubleJumpTimes();
      // This is the character's static running speed, while "baseSpeed" below comes from the speed
      // controller, so the two can differ.
      j["runSpeed"] = PlayerMovement::stableSpeed;
      game["player"] = std::move(j);
    }
    if (auto* sc = rt->FindObjectOfType<SpeedController>(true)) game["baseSpeed"] = sc->StableSpeed();
    // The index is static, so it is written even when no manager was found.
    game["configIndex"] = GameManager::_index;
    game["timeScale"] = rt->time().timeScale();
    if (gm) {
      // These values are members of the manager, so they appear together or not at all; the state
      // is written as its enum number.
      game["gameManager"] = {{"gameOver", gm->gameOver},       {"showDeath", gm->showDeath},
                             {"isPauseShow", gm->isPauseShow}, {"isLevelShow", gm->isLevelShow},
                             {"isGoalShow", gm->isGoalShow},   {"playerReady", gm->playerReady},
                             {"mapReady", gm->mapReady},       {"gameState", static_cast<int>(gm->gameState)},
                             {"CurrentSeed", gm->CurrentSeed}};
    }
    // The preference keys double as the JSON names, so changing a key constant also renames its
    // entry in the summary.
    auto& prefs = rt->prefs();
    game["prefs"] = {{PlayerData::kDeathNumber, prefs.GetInt(PlayerData::kDeathNumber)},
                     {PlayerData::kEndLessDeathNumber, prefs.GetInt(PlayerData::kEndLessDeathNumber)},
                     {PlayerData::kFarthestDistance, prefs.GetInt(PlayerData::kFarthestDistance)}};
  });
}

}  // namespace dichroma
