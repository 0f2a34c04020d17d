#pragma once
// An orthographic camera looking at its object's position. Its view is orthographicSize
// world units above and below the centre (5.4: 1080 px show 10.8 units, 100 px a unit)
// and as wide as the screen's aspect asks. Depth (z) and rotation do not change the view.
// The main camera is the earliest made one that is enabled and active.
#include <cstdint>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace eng {

struct RenderRegistry;

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  float orthographicSize = 5.4f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Bars beside (or above) the logical screen on a screen of another shape; fully
  // transparent: the background colour.
  Color letterboxColor{0, 0, 0, 0};

  // nullptr when no camera is enabled (or the runtime has no render system).
  static Camera* main(Runtime& rt);
  static Camera* main();  // of the current runtime

  // Pixels of the screen the view maps to: the platform's, or 1920x1080 without one.
  Vec2 screenSize() const;
  float aspect() const;
  // World rectangle seen, for the platform's screen or for a given output size.
  Rect viewRect() const { return viewRect(screenSize()); }
  Rect viewRect(Vec2 screen) const;
  // Pixels from the bottom-left corner of the screen, as touches are given.
  Vec2 WorldToScreenPoint(Vec3 world) const { return WorldToScreenPoint(world, screenSize()); }
  Vec2 WorldToScreenPoint(Vec3 world, Vec2 screen) const;
  // World point under a screen pixel; z is the camera's own depth.
  Vec3 ScreenToWorldPoint(Vec2 pixels) const { return ScreenToWorldPoint(pixels, screenSize()); }
  Vec3 ScreenToWorldPoint(Vec2 pixels, Vec2 screen) const;
  // Screen pixels per world unit for an output of this height.
  float PixelsPerUnit(float screenHeight) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  friend struct RenderRegistry;
  int regIndex_ = -1;
  uint64_t drawSeq_;
  std::weak_ptr<RenderRegistry> reg_;
};

}  // namespace eng
