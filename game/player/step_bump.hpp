#pragma once
// Tells the player why the character stopped: when its run is blocked by a wall or a
// step it cannot climb (see content/shared/README.md), a small bump puff shows at its
// front and a thud sounds, once per stop. It re-arms once the character runs freely
// again. A stop the player cannot get out of (a ledge too high with the air jumps spent)
// ends the run after giveUpSeconds as a spike would: the death panel offers the revival,
// which gives the air jumps back, and the restart, instead of a character running
// against the wall for good with only the pause menu as a way on.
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
  // Seconds of a run without giveUpUnits of progress (jumps in place included) that end
  // it; 0: never. The module trial calls 3 s stuck.
  float giveUpSeconds = 4.0f;
  float giveUpUnits = 0.5f;

  // Bumps made since the character was created (tests, the state summary).
  int bumps() const { return bumps_; }
  // Runs this component ended for want of progress.
  int givenUp() const { return givenUp_; }
  // The character is dead because its run was given up (the death panel says so).
  bool stalled() const { return stalled_; }

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void Bump();
  // Counts the seconds since the run last made giveUpUnits of progress; ends it at
  // giveUpSeconds.
  void WatchProgress(bool meantToRun, float x, float dt);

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
  float progressX_ = 0;  // where the run last made progress
  float stalledFor_ = 0;
  int givenUp_ = 0;
  bool stalled_ = false;
};

}  // namespace dichroma
