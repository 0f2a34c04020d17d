#pragma once
// A fresh runtime with the physics world, and small builders for bodies and tile floors.
#include <gtest/gtest.h>

#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/module.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/physics/tilemap_collider2d.hpp"

namespace phys_test {

using namespace eng;

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() : world(&physics::Prepare(rt)) {}

  // A box; dynamic ones get a Rigidbody2D.
  Object* MakeBox(const std::string& name, Vec2 pos, Vec2 size, bool dynamic = false, int layer = 0) {
    Object* o = rt.CreateObject(name);
    o->SetLayer(layer);
    o->transform().SetPosition({pos.x, pos.y, 0});
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = size;
    if (dynamic) o->AddComponent<Rigidbody2D>();
    return o;
  }

  // A tile layer object at pos with the given cells.
  Object* MakeTiles(const std::string& name, const TileGrid& g, Vec2 pos = {0, 0}) {
    Object* o = rt.CreateObject(name);
    o->transform().SetPosition({pos.x, pos.y, 0});
    o->AddComponent<TilemapCollider2D>()->SetGrid(g);
    return o;
  }

  static TileGrid Row(int width, int height = 1) {
    TileGrid g;
    g.Resize(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) g.Set(x, y, true);
    return g;
  }

  // One frame of 0.02 s: exactly one physics step.
  void Step(int n = 1) { rt.RunFrames(n, 0.02); }

  static float Y(Object* o) { return o->transform().position().y; }

  Runtime rt{RuntimeOptions{}};
  PhysicsWorld* world;
};

}  // namespace phys_test
