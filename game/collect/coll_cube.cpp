/*
 * Turns the player's touch into one more counted item and one more stored mid-air jump. The
 * trigger handler filters by tag, Collect() updates the shared managers, and the collect clip
 * later calls Finish().
 */
#include "game/collect/coll_cube.hpp"

#include "engine/core/runtime.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/collect/collect_manager.hpp"
#include "game/flow/game_manager.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

void CollCube::Awake() { animator = GetComponent<eng::Animator>(); }

void CollCube::OnTriggerEnter2D(eng::Collider2D& other) {
  if (!other.object().CompareTag("Player")) return;
  Collect();
  if (animator) animator->SetTrigger(collect);
}

void CollCube::Collect() {
  runtime().log().Message("get one point");
  AudioManager::Instance()->PlayCollectAFX();
  CollectManager* m = CollectManager::Instance();
  ++m->curCount;
  m->RaiseUpdateValue();
  // Without a character the item still counts, but no jump is given.
  if (PlayerMovement* p = GameManager::Instance()->Player()) p->SetDoubleJumpTimes(p->DoubleJumpTimes() + 1);
}

void CollCube::Finish() { runtime().Destroy(&object()); }

}  // namespace dichroma
