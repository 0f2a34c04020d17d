#pragma once
// Smooth camera follow: x follows the target continuously; the aimed height stays put
// until the target leaves a dead zone of followFactor units above or below it.
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace dichroma {

class CameraFollow : public eng::Component {
 public:
  eng::Handle<eng::Object> target;
  eng::Vec3 offset{};
  eng::Vec3 velocity{};       // carried by the smoothing between frames
  float smoothTime = 0.125f;  // seconds
  float cameraY = 0;          // height the camera currently centres on
  float followFactor = 8;     // half-height of the vertical dead zone, world units

  // A shake of `units` world units that dies away over `seconds` of real time (a hit).
  void Shake(float units, float seconds);
  // Onto the target at once, height included, with no drift or shake left (a revival).
  void Snap();

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  eng::Vec3 shakeOffset{};  // added after the smoothing, taken off before it
  float shakeUnits = 0, shakeSeconds = 0, shakeAge = 0;
};

}  // namespace dichroma
