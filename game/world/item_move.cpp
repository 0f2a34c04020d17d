/*
 * Holds an object's animation back until the player touches its trigger.
 */
#include "game/world/item_move.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/runtime.hpp"
#include "engine/physics/collider2d.hpp"

namespace dichroma {

void ItemMove::OnEnable() {
  // Without this guard, enabling the component again after the trigger would switch the running
  // animator back off.
  if (enabledOnce) return;
  enabledOnce = true;
  anim = GetComponent<eng::Animator>();
  // the authored movement waits for the character
  if (anim) anim->SetEnabled(false);
}

void ItemMove::OnTriggerEnter2D(eng::Collider2D& other) {
  runtime().log().Message(other.object().name());
  if (!other.CompareTag("Player") || !anim) return;
  anim->SetEnabled(true);
  anim->Play("itemMove");
}

}  // namespace dichroma
