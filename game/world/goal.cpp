#include "game/world/goal.hpp"

#include <string>

#include "engine/core/runtime.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/player/player_movement.hpp"
#include "game/ui/ui_manager.hpp"

namespace dichroma {

namespace {
// The character creeps on past the goal instead of stopping dead (world units per second).
constexpr float kCreepSpeed = 0.1f;
// Scenes loaded at once: the engine holds one active scene (the keep-across-loads scene is
// not counted, as players' tools count loaded scenes).
constexpr int kLoadedScenes = 1;
}  // namespace

void Goal::OnTriggerEnter2D(eng::Collider2D& other) {
  if (!other.CompareTag("Player")) return;
  auto& rt = runtime();
  PlayerMovement::stableSpeed = kCreepSpeed;
  rt.log().Message(std::to_string(rt.scenes().activeScene().buildIndex()));
  rt.log().Message(std::to_string(kLoadedScenes - 1));
  PlayerData::Completed();
  UIManager::Instance()->Complete();
  GameManager::Instance()->isGoalShow = true;
}

}  // namespace dichroma
