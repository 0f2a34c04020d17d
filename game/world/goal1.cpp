/*
 * Runs the story's ending when the player enters the trigger: the character is frozen in its idle
 * state, progress is recorded, the closing text is filled in, and a coroutine reveals the last
 * object after a pause. Handles left unset are skipped.
 */
#include "game/world/goal1.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/runtime.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/player_data.hpp"
#include "game/player/player_animation.hpp"
#include "game/player/player_movement.hpp"
#include "game/ui/ui_manager.hpp"

namespace dichroma {

// The count goes between rich-text colour tags, so 12 deaths show as a coloured 12 inside the
// sentence; the second line announces the endless mode.
std::string Goal1::TipsText(int deathCount) {
  return "感谢游玩~在闯关模式中，您累计死亡了<color=#FE1CA8>" + std::to_string(deathCount) +
         "</color>次到达这里\n<color=#00bfff>无尽模式已解锁~</color>";
}

void Goal1::OnTriggerEnter2D(eng::Collider2D& other) {
  if (!other.CompareTag("Player")) return;
  eng::Object& who = other.object();
  if (showLevel) showLevel->SetActive(true);
  // Disabling the movement component does not itself clear the body's velocity, so it is zeroed
  // here.
  if (auto* rb = who.GetComponent<eng::Rigidbody2D>()) rb->SetVelocity({0, 0});
  if (auto* a = who.GetComponent<eng::Animator>()) a->Play("idle");
  // the character stops running, taking input and feeding its animation
  if (auto* pm = who.GetComponent<PlayerMovement>()) pm->SetEnabled(false);
  if (auto* pa = who.GetComponent<PlayerAnimation>()) pa->SetEnabled(false);
  if (Boy) Boy->SetActive(true);
  PlayerData::Completed();
  PlayerData::ActiveEndless();
  // the story's last line does not stay over the final screen
  if (UIManager::HasInstance()) UIManager::Instance()->EndStory();
  if (tips) tips->SetText(TipsText(PlayerData::TempData().deathCount));
  if (pauseButton) pauseButton->SetActive(false);
  // The handler does not wait for this: the coroutine suspends and resumes a second later.
  StartCoroutine(keepon());
}

eng::Routine Goal1::keepon() {
  co_await eng::WaitForSeconds(1);
  if (keepOn) keepOn->SetActive(true);
}

}  // namespace dichroma
