#include "engine/core/time.hpp"

#include <algorithm>

namespace eng {

void Time::BeginFrame(double realDt) {
  ++frameCount_;
  realDt = std::max(0.0, realDt);
  unscaledDeltaTime_ = static_cast<float>(realDt);
  unscaledTime_ += realDt;
  // a slow frame advances game time by at most maximumDeltaTime
  const double scaled = suspended_ ? 0.0 : std::min<double>(realDt, maximumDeltaTime_) * timeScale_;
  deltaTime_ = static_cast<float>(scaled);
  time_ += scaled;
  accumulator_ += scaled;
}

bool Time::BeginFixedStep() {
  // stopped time keeps the part of a step already run, so nothing drawn jumps back on resume
  if (timeScale_ <= 0) return false;
  // small epsilon: 0.02 s steps from 1/50 s frames must not drift into skipped steps
  if (accumulator_ + 1e-9 < fixedDeltaTime_) {
    fixedStepFraction_ =
        fixedDeltaTime_ > 0 ? static_cast<float>(std::clamp(accumulator_ / fixedDeltaTime_, 0.0, 1.0)) : 0;
    return false;
  }
  accumulator_ -= fixedDeltaTime_;
  fixedTime_ += fixedDeltaTime_;
  inFixedStep_ = true;
  return true;
}

void Time::EndFixedStep() { inFixedStep_ = false; }

}  // namespace eng
