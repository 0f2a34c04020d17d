#include "engine/render/follow_camera.hpp"

#include "engine/core/runtime.hpp"

namespace eng {

void FollowCamera::Snap() {
  if (Object* t = target.Get()) transform().SetPosition(t->transform().position() + offset);
  velocity = {};
}

void FollowCamera::LateUpdate() {
  Object* t = target.Get();
  if (!t) return;
  Vec3 want = t->transform().position() + offset;
  float dt = runtime().time().deltaTime();
  if (smoothTime <= 0) {
    transform().SetPosition(want);
    return;
  }
  transform().SetPosition(SmoothDamp(transform().position(), want, velocity, smoothTime, dt));
}

}  // namespace eng
