/*
 * Maps between world units and screen pixels for a flat view centred on the object's position, and
 * keeps the camera listed in the render system's registry while it is enabled. Both conversions
 * share the scale from PixelsPerUnit and the same centre, so they undo each other while that scale
 * is positive. The registry is held weakly, since it may go before the camera does.
 */
#include "engine/render/camera.hpp"

#include "engine/core/runtime.hpp"
#include "engine/render/render_registry.hpp"
#include "engine/render/render_system.hpp"

namespace eng {

Camera::Camera() : drawSeq_(RenderRegistry::NextSeq()) {}

Camera::~Camera() {
  if (auto r = reg_.lock()) RenderRegistry::Remove(r->cameras, this);
}

void Camera::OnEnable() {
  if (auto* rs = runtime().Get<RenderSystem>()) {
    auto r = rs->registry();
    reg_ = r;
    RenderRegistry::Add(r->cameras, this);
  }
}

void Camera::OnDisable() {
  if (auto r = reg_.lock()) RenderRegistry::Remove(r->cameras, this);
}

Camera* Camera::main(Runtime& rt) {
  auto* rs = rt.Get<RenderSystem>();
  return rs ? rs->mainCamera() : nullptr;
}

Camera* Camera::main() {
  auto* rt = Runtime::CurrentOrNull();
  return rt ? main(*rt) : nullptr;
}

Vec2 Camera::screenSize() const { return RenderSystem::ScreenSizeOf(runtime()); }

float Camera::aspect() const {
  Vec2 s = screenSize();
  return s.y > 0 ? s.x / s.y : 16.0f / 9.0f;
}

// 1080 pixels at a size of 5.4 give 1080 / 10.8 = 100; a size of zero or less gives 0.
float Camera::PixelsPerUnit(float screenHeight) const {
  return orthographicSize > 0 ? screenHeight / (2 * orthographicSize) : 0.0f;
}

Rect Camera::viewRect(Vec2 screen) const {
  Vec3 p = transform().position();
  float halfH = orthographicSize;
  float halfW = screen.y > 0 ? halfH * screen.x / screen.y : 0.0f;
  return {p.x - halfW, p.y - halfH, 2 * halfW, 2 * halfH};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world, Vec2 screen) const {
  Vec3 p = transform().position();
  float ppu = PixelsPerUnit(screen.y);
  return {screen.x * 0.5f + (world.x - p.x) * ppu, screen.y * 0.5f + (world.y - p.y) * ppu};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 px, Vec2 screen) const {
  Vec3 p = transform().position();
  float ppu = PixelsPerUnit(screen.y);
  // A zero scale has no inverse: the camera's own position stands in for the division.
  if (ppu <= 0) return p;
  return {p.x + (px.x - screen.x * 0.5f) / ppu, p.y + (px.y - screen.y * 0.5f) / ppu, p.z};
}

}  // namespace eng
