/*
 * Counts the wait down per frame, and releases from the physics step once it is below zero.
 */
#include "game/maps/creat_air_craft.hpp"

#include "engine/core/runtime.hpp"

namespace dichroma {

void creatAirCraft::Update() { interval -= runtime().time().deltaTime(); }

void creatAirCraft::FixedUpdate() {
  if (interval >= 0) return;
  auto& rt = runtime();
  if (airCraft) {
    const eng::Vec3 c = close ? close->transform().position() : transform().position();
    const float lo = DownPos ? DownPos->transform().position().y : c.y;
    const float hi = UpPos ? UpPos->transform().position().y : c.y;
    // Sorting the heights lets the markers stand in either order.
    const float y = rt.random().Range(std::min(lo, hi), std::max(lo, hi));
    rt.Instantiate(*airCraft, {c.x, y, c.z}, transform().rotation(), &object());
  }
  // Redrawn even without a template, so the next try waits too.
  interval = rt.random().Range(5.0f, 15.0f);
}

}  // namespace dichroma
