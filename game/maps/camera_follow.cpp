#include "game/maps/camera_follow.hpp"

#include <cmath>

#include "engine/core/runtime.hpp"

namespace dichroma {

void CameraFollow::Awake() {
  runtime().time().SetTargetFrameRate(60);
  if (target) cameraY = target->transform().position().y;
}

void CameraFollow::LateUpdate() {
  if (!target) return;
  // where the target is drawn (the character between its physics steps), so the view
  // moves as evenly as the character does
  const eng::Vec3 t = target->transform().drawnPosition();
  if (std::fabs(cameraY - t.y) > followFactor) cameraY = t.y;
  const eng::Vec3 want{t.x + offset.x, cameraY + offset.y, t.z + offset.z};
  transform().SetPosition(
      eng::SmoothDamp(transform().position(), want, velocity, smoothTime, runtime().time().deltaTime()));
}

}  // namespace dichroma
