#include "game/maps/camera_follow.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.hpp"

namespace dichroma {

void CameraFollow::Awake() {
  runtime().time().SetTargetFrameRate(60);
  if (target) cameraY = target->transform().position().y;
}

void CameraFollow::Snap() {
  if (!target) return;
  const eng::Vec3 t = target->transform().position();
  cameraY = t.y;
  transform().SetPosition({t.x + offset.x, cameraY + offset.y, t.z + offset.z});
  velocity = {};
  shakeOffset = {};
  shakeAge = shakeSeconds;
}

void CameraFollow::LateUpdate() {
  if (!target) return;
  // where the target is drawn (the character between its physics steps), so the view
  // moves as evenly as the character does
  const eng::Vec3 t = target->transform().drawnPosition();
  if (std::fabs(cameraY - t.y) > followFactor) cameraY = t.y;
  const eng::Vec3 want{t.x + offset.x, cameraY + offset.y, t.z + offset.z};
  const eng::Vec3 at =
      eng::SmoothDamp(transform().position() - shakeOffset, want, velocity, smoothTime, runtime().time().deltaTime());
  shakeOffset = {};
  if (shakeAge < shakeSeconds) {
    shakeAge += runtime().time().unscaledDeltaTime();
    const float left = std::max(0.0f, 1 - shakeAge / shakeSeconds);
    // two uneven frequencies, so the view does not swing along one line
    const float a = shakeUnits * left * left;
    shakeOffset = {a * std::sin(shakeAge * 97.0f), a * std::sin(shakeAge * 71.0f + 1.3f), 0};
  }
  transform().SetPosition(at + shakeOffset);
}

void CameraFollow::Shake(float units, float seconds) {
  shakeUnits = units;
  shakeSeconds = seconds;
  shakeAge = 0;
}

}  // namespace dichroma
