#pragma once
// Frame and physics timing. Game time advances by the real frame time times timeScale;
// physics steps at a fixed 0.02 s of game time; timeScale 0 stops both.
#include <cstdint>

namespace eng {

class Time {
 public:
  // Scaled seconds of the current frame; inside a physics step, the step length.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }  // game seconds since start
  double unscaledTime() const { return unscaledTime_; }              // real seconds since start
  double fixedTime() const { return fixedTime_; }
  float timeScale() const { return timeScale_; }
  // While suspended (the screen held in portrait) game time and physics stand still
  // whatever the time scale; real time runs on.
  bool suspended() const { return suspended_; }
  void SetSuspended(bool on) { suspended_ = on; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s; }
  uint64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }
  // How far game time has run past the last physics step, in steps (0 to 1): where a
  // body is drawn between its last two step positions. Holds still while time is stopped.
  float fixedStepFraction() const { return fixedStepFraction_; }
  // Frames per second the window caps to (0 or less: uncapped/vsync). Headless ignores it.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  // Longest game time one frame may advance (caps the physics steps of a slow frame).
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void SetMaximumDeltaTime(float s) { maximumDeltaTime_ = s; }

  // Runtime internals.
  void BeginFrame(double realDt);
  // Returns true while another physics step is due this frame; then call EndFixedStep.
  bool BeginFixedStep();
  void EndFixedStep();

 private:
  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
  double accumulator_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = 0.02f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  float fixedStepFraction_ = 0;
  int targetFrameRate_ = -1;
  uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  bool suspended_ = false;
};

}  // namespace eng
