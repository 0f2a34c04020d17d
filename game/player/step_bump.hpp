#pragma once
// Tells the player why the character stopped: when its run is blocked by a wall or a
// step it cannot climb (see content/shared/README.md), a small bump puff shows at its
// front and a thud sounds, once per stop. It re-arms once the character runs freely
// again. Reads the character's movement only; changes nothing of it.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class Object;
class Rigidbody2D;
}  // namespace eng

namespace dichroma {

class AudioEvent;
class PlayerMovement;

class StepBump : public eng::Component {
 public:
  // ---- authored ----
  // The puff (an inactive child with a sprite and an AudioSource for the sound).
  eng::Handle<eng::Object> effect;
  std::shared_ptr<AudioEvent> sound;
  // Where the puff shows, from the character's origin (world units): at its front.
  float offsetX = 0.45f;
  float offsetY = 0.1f;
  // Blocked: the character moved less than this share of its run speed in a step.
  float blockedShare = 0.25f;
  // Seconds the puff shows, and of free running before the next stop bumps again.
  float showSeconds = 0.25f;
  float rearmSeconds = 0.3f;

  // Bumps made since the character was created (tests, the state summary).
  int bumps() const { return bumps_; }

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void Bump();

  PlayerMovement* movement_ = nullptr;
  eng::Rigidbody2D* rb_ = nullptr;
  float lastX_ = 0;
  // Whether the character was running at the previous step, and at what speed.
  bool lastRunning_ = false;
  float lastSpeed_ = 0;
  bool armed_ = true;
  float freeFor_ = 0;
  float shownFor_ = -1;  // < 0: the puff is not showing
  int bumps_ = 0;
};

}  // namespace dichroma
