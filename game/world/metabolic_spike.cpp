#include "game/world/metabolic_spike.hpp"

#include "engine/core/runtime.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/player/player_movement.hpp"
#include "game/world/ghost_alpha.hpp"
#include "game/world/metabolic_spike_manager.hpp"

namespace dichroma {

void MetabolicSpike::Awake() {
  // red and blue equally likely
  selfIsRed = runtime().random().Range(0.0f, 10.0f) <= 5.0f;
  sprite = GetComponent<eng::SpriteRenderer>();
  coll = GetComponent<eng::Collider2D>();
  anim = GetComponent<eng::Animator>();
  const eng::Color c = sprite ? sprite->color : eng::Color::White();
  transparentColor = {c.r, c.g, c.b, kGhostAlpha};
  solidColor = {c.r, c.g, c.b, 1};
  MetabolicSpikeManager::Instance()->Register(
      this, [this] { SwitchColor(); }, [this](float t) { OnSafeTime(t); });
}

bool MetabolicSpike::IsLive() const { return !safe && selfIsRed == PlayerMovement::IsRed(); }

void MetabolicSpike::Update() { Apply(); }

void MetabolicSpike::Apply() {
  if (anim) anim->SetBool(IsBEblue, !selfIsRed);
  const bool live = IsLive();
  if (sprite) {
    // assigned only on a change: a copy of the same picture still costs two atomic counts
    if (const auto& want = selfIsRed ? red : blue; sprite->sprite != want) sprite->sprite = want;
    sprite->color = live ? solidColor : transparentColor;
  }
  if (coll) coll->SetEnabled(live);
}

// Flips and safe periods show at once, not only from the next frame's update.
void MetabolicSpike::SwitchColor() {
  selfIsRed = !selfIsRed;
  Apply();
}

void MetabolicSpike::OnSafeTime(float safeTime) { StartCoroutine(SafeTime(safeTime)); }

eng::Routine MetabolicSpike::SafeTime(float t) {
  runtime().log().Warning("safe");
  safe = true;
  Apply();
  co_await eng::WaitForSeconds(t);
  safe = false;
  Apply();
  runtime().log().Warning("unsafe");
}

}  // namespace dichroma
