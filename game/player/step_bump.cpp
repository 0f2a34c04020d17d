#include "game/player/step_bump.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/runtime.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/audio/audio_event.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/flow/game_manager.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

namespace {
// Slower runs than this (a hint's stop at 0, the goal's 0.1) are no run to block.
constexpr float kMinRunSpeed = 1.0f;
// A move back by more than this in one step is a revival's jump back, not a stop.
constexpr float kTeleport = 0.5f;
}  // namespace

void StepBump::Awake() {
  movement_ = GetComponent<PlayerMovement>();
  rb_ = GetComponent<eng::Rigidbody2D>();
  if (auto* e = effect.Get()) e->SetActive(false);
}

void StepBump::FixedUpdate() {
  const float x = transform().position().x;
  const float moved = x - lastX_;
  lastX_ = x;
  if (!movement_ || !rb_) return;
  if (!movement_->isDead) stalled_ = false;
  const float speed = PlayerMovement::stableSpeed;
  // A run: alive, released (not frozen at the level start or in a revival), meant to move
  // (not stopped by a hint, not at the goal) and on the ground (a jump grazing a block's
  // corner is not a stop). Both ends of the step must be one, so the step in which a hint
  // lets go does not count as blocked.
  const bool goal = GameManager::HasInstance() && GameManager::Instance()->isGoalShow;
  const bool meantToRun = !movement_->isDead && movement_->enabled() && !goal &&
                          rb_->GetBodyType() == eng::RigidbodyType2D::Dynamic && speed >= kMinRunSpeed;
  const bool running = meantToRun && movement_->isGround;
  const bool wasRunning = lastRunning_;
  const float lastSpeed = lastSpeed_;
  lastRunning_ = running;
  lastSpeed_ = speed;
  const float dt = runtime().time().fixedDeltaTime();
  WatchProgress(meantToRun && moved >= -kTeleport, x, dt);
  if (!running || !wasRunning || moved < -kTeleport) return;
  if (moved < blockedShare * std::min(speed, lastSpeed) * dt) {
    freeFor_ = 0;
    if (armed_) Bump();
    armed_ = false;
    return;
  }
  freeFor_ += dt;
  if (freeFor_ >= rearmSeconds) armed_ = true;
}

void StepBump::WatchProgress(bool meantToRun, float x, float dt) {
  if (!meantToRun || x >= progressX_ + giveUpUnits) {
    progressX_ = x;
    stalledFor_ = 0;
    return;
  }
  stalledFor_ += dt;
  if (giveUpSeconds <= 0 || stalledFor_ < giveUpSeconds) return;
  ++givenUp_;
  stalled_ = true;
  runtime().log().Message("卡住了: 原地 " + std::to_string(static_cast<int>(giveUpSeconds)) + " 秒");
  // as a spike: the game manager shows the death panel
  movement_->isDead = true;
  PlayerMovement::stableSpeed = 0;
  progressX_ = x;
  stalledFor_ = 0;
}

void StepBump::Bump() {
  ++bumps_;
  runtime().log().Message("撞墙");
  if (eng::Object* e = effect.Get()) {
    const eng::Vec3 p = transform().position();
    e->transform().SetPosition({p.x + offsetX, p.y + offsetY, p.z});
    e->SetActive(true);
    shownFor_ = 0;
    const bool effects = !AudioManager::HasInstance() || AudioManager::Instance()->SFX;
    if (effects && sound) sound->Play(e->GetComponent<eng::AudioSource>());
  }
}

void StepBump::Update() {
  if (shownFor_ < 0) return;
  shownFor_ += runtime().time().deltaTime();
  if (shownFor_ < showSeconds) return;
  shownFor_ = -1;
  if (auto* e = effect.Get()) e->SetActive(false);
}

}  // namespace dichroma
