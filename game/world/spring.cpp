#include "game/world/spring.hpp"

#include "engine/anim/animator.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

void Spring::OnEnable() {
  if (!anim) anim = GetComponent<eng::Animator>();
}

void Spring::OnTriggerEnter2D(eng::Collider2D& other) {
  if (!other.CompareTag("Player")) return;
  eng::Object& who = other.object();
  if (auto* pm = who.GetComponent<PlayerMovement>()) {
    // a pending jump request is dropped: the launch's own vertical speed wins
    pm->SetCanJump(false);
    pm->isSpring = true;
  }
  const ConfigInfo& cfg = GameManager::Instance()->CurConfig();
  if (auto* rb = who.GetComponent<eng::Rigidbody2D>()) {
    rb->SetVelocity({rb->velocity().x, cfg.SpringForce.y});
    rb->SetGravityScale(cfg.Gravity);
  }
  // the character writes the run speed into its velocity every step: this is the push forward
  PlayerMovement::stableSpeed = SpeedController::Instance()->StableSpeed() + cfg.SpringForce.x;
  if (anim) anim->Play("SpringOn");
  // the spring's own sound, not the jump's: the launch is not a jump of the player's
  AudioManager::Instance()->PlaySpringAFX();
}

}  // namespace dichroma
