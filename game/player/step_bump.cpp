#include "game/player/step_bump.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/runtime.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/audio/audio_event.hpp"
#include "game/audio/audio_manager.hpp"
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
  const bool had = hasLastX_;
  hasLastX_ = true;
  lastX_ = x;
  if (!had || !movement_ || !rb_) return;
  const float dt = runtime().time().fixedDeltaTime();
  const float speed = PlayerMovement::stableSpeed;
  // frozen (level start, revival), dead or stopped on purpose: no bump, and no re-arm
  if (movement_->isDead || rb_->GetBodyType() != eng::RigidbodyType2D::Dynamic || speed < kMinRunSpeed ||
      moved < -kTeleport)
    return;
  if (moved < blockedShare * speed * dt) {
    freeFor_ = 0;
    if (armed_) Bump();
    armed_ = false;
    return;
  }
  freeFor_ += dt;
  if (freeFor_ >= rearmSeconds) armed_ = true;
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
