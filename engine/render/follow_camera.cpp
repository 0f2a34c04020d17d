#include "engine/render/follow_camera.hpp"

#include "engine/core/runtime.hpp"

namespace eng {

void FollowCamera::Snap() {
  if (Object* t = target.Get()) transform().SetPosition(t->transform().drawnPosition() + offset);
  velocity = {};
}

void FollowCamera::LateUpdate() {
  Object* t = target.Get();
  if (!t) return;
  // the drawn position: a body drawn between its physics steps is followed as seen
  Vec3 want = t->transform().drawnPosition() + offset;
  float dt = runtime().time().deltaTime();
  if (smoothTime <= 0) {
    transform().SetPosition(want);
    return;
  }
  transform().SetPosition(SmoothDamp(transform().position(), want, velocity, smoothTime, dt));
}

}  // namespace eng
