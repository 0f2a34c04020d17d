#include "game/maps/camera_follow.hpp"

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
}

void CameraFollow::LateUpdate() {
  if (!target) return;
  const eng::Vec3 t = target->transform().position();
  if (std::fabs(cameraY - t.y) > followFactor) cameraY = t.y;
  const eng::Vec3 want{t.x + offset.x, cameraY + offset.y, t.z + offset.z};
  transform().SetPosition(
      eng::SmoothDamp(transform().position(), want, velocity, smoothTime, runtime().time().deltaTime()));
}

}  // namespace dichroma
