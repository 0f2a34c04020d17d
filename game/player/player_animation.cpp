/*
 * Copies movement state into animator parameters on each update, using component pointers looked
 * up at the first enable.
 */
#include "game/player/player_animation.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

void PlayerAnimation::OnEnable() {
  if (found) return;
  // Set even if a lookup finds nothing, so components added later are not picked up.
  found = true;
  anim = GetComponent<eng::Animator>();
  rb = GetComponent<eng::Rigidbody2D>();
  controller = GetComponent<PlayerMovement>();
}

void PlayerAnimation::Update() {
  if (!anim || !rb || !controller) return;
  const eng::Vec2 v = rb->velocity();
  anim->SetFloat("speed", std::fabs(v.x));
  anim->SetFloat("velocityY", v.y);
  anim->SetBool("jump", controller->isJump);
  anim->SetBool("ground", controller->isGround);
}

}  // namespace dichroma
