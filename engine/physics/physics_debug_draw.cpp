/*
 * Turns world-space circles and lines into SDL line segments. Circle and Line only store requests
 * and need no renderer; DrawRequests replays them through DrawCircle and DrawPolyline, using the
 * renderer, size and view last given to Begin.
 */
#include "engine/physics/physics_debug_draw.hpp"

#include <SDL_render.h>

#include <cmath>

namespace eng {

PhysicsDebugDraw::PhysicsDebugDraw() { requests_.reserve(32); }

Vec2 PhysicsDebugDraw::Map(Vec2 p) const {
  if (worldToScreen) return worldToScreen(p, w_, h_);
  float w = static_cast<float>(w_), h = static_cast<float>(h_);
  if (view_.w > 0 && view_.h > 0) {
    // The view's y grows upwards; the renderer counts rows from the top.
    return {(p.x - view_.x) * w / view_.w, h - (p.y - view_.y) * h / view_.h};
  }
  // At 1920x1080 ppu is 100, so (1, 2) lands on pixel (1060, 340).
  float ppu = h / 10.8f;
  return {w * 0.5f + p.x * ppu, h * 0.5f - p.y * ppu};
}

void PhysicsDebugDraw::Circle(Vec2 c, float r, Color color) { requests_.push_back({true, c, c, r, color}); }

void PhysicsDebugDraw::Line(Vec2 a, Vec2 b, Color color) { requests_.push_back({false, a, b, 0, color}); }

void PhysicsDebugDraw::SetColor(Color c) {
  // Clamped first, as a value above 1 would not fit a Uint8; 0.5 gives 127.5, rounded to 128.
  auto u8 = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, u8(c.r), u8(c.g), u8(c.b), u8(c.a));
}

void PhysicsDebugDraw::DrawCircle(Vec2 c, float r, Color color) {
  constexpr int kSegments = 24;
  Vec2 pts[kSegments];
  for (int i = 0; i < kSegments; ++i) {
    float a = static_cast<float>(i) * (6.2831853f / kSegments);
    pts[i] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
  }
  // The points stop at 345 degrees; closed adds the last side back to the first.
  DrawPolyline(pts, kSegments, true, color);
}

void PhysicsDebugDraw::DrawPolyline(const Vec2* pts, int n, bool closed, Color color) {
  if (!r_ || n < 2) return;
  SetColor(color);
  // Four points make 4 segments when closed, where % n wraps index 4 to 0, and 3 when open.
  int segments = closed ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    Vec2 a = Map(pts[i]);
    Vec2 b = Map(pts[(i + 1) % n]);
    SDL_RenderDrawLineF(r_, a.x, a.y, b.x, b.y);
  }
}

void PhysicsDebugDraw::DrawRequests() {
  for (const auto& q : requests_) {
    if (q.circle) {
      DrawCircle(q.a, q.r, q.color);
    } else {
      Vec2 pts[2] = {q.a, q.b};
      DrawPolyline(pts, 2, false, q.color);
    }
  }
}

}  // namespace eng
