// Cost of the engine's physics step (sync, Box2D step, write-back, trigger delivery) against
// a bare b2World holding the same bodies. Report the ratio of the two medians.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "engine/core/registry.hpp"
#include "engine/core/runtime.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/module.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/physics/tile_runs.hpp"
#include "engine/physics/tilemap_collider2d.hpp"

namespace {

using namespace eng;

constexpr int kFloorTiles = 500;
constexpr float kStep = 0.02f;

// A floor with a notch every 9 tiles in its lower row, so it merges into many boxes.
TileGrid Floor() {
  TileGrid g;
  g.Resize(kFloorTiles, 2);
  for (int x = 0; x < kFloorTiles; ++x) {
    g.Set(x, 1, true);
    g.Set(x, 0, x % 9 != 4);
  }
  return g;
}

Vec2 BoxPos(int i) { return {1.0f + static_cast<float>(i % 100) * 4.0f, 1.0f + static_cast<float>(i / 100) * 1.5f}; }
Vec2 TriggerPos(int i) { return {3.0f + static_cast<float>(i) * 8.0f, 0.6f}; }

void BM_EngineStep(benchmark::State& state) {
  static bool registered = false;
  if (!registered) {
    physics::RegisterTypes(TypeRegistry::Get());
    registered = true;
  }
  const int n = static_cast<int>(state.range(0));
  Runtime rt{RuntimeOptions{}};
  physics::Install(rt);
  auto* world = rt.Get<PhysicsWorld>();
  Object* floor = rt.CreateObject("Floor");
  floor->transform().SetPosition({0, -2, 0});
  floor->AddComponent<TilemapCollider2D>()->SetGrid(Floor());
  for (int i = 0; i < n; ++i) {
    Object* o = rt.CreateObject("Box");
    Vec2 p = BoxPos(i);
    o->transform().SetPosition({p.x, p.y, 0});
    o->AddComponent<BoxCollider2D>()->size = {0.8f, 0.8f};
    o->AddComponent<Rigidbody2D>();
    Object* t = rt.CreateObject("Zone");
    Vec2 tp = TriggerPos(i);
    t->transform().SetPosition({tp.x, tp.y, 0});
    auto* tc = t->AddComponent<BoxCollider2D>();
    tc->isTrigger = true;
  }
  for (int i = 0; i < 50; ++i) world->PhysicsStep(kStep);
  for (auto _ : state) world->PhysicsStep(kStep);
  state.SetItemsProcessed(state.iterations());
}

void BM_BareStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  b2World world(b2Vec2(0, -9.81f));
  world.SetAllowSleeping(false);
  b2BodyDef fd;
  fd.position.Set(0, -2);
  b2Body* floor = world.CreateBody(&fd);
  for (const auto& r : TileRuns::Merge(Floor())) {
    b2PolygonShape s;
    float w = static_cast<float>(r.x1 - r.x0), h = static_cast<float>(r.y1 - r.y0);
    s.SetAsBox(w * 0.5f, h * 0.5f, b2Vec2(static_cast<float>(r.x0) + w * 0.5f, static_cast<float>(r.y0) + h * 0.5f), 0);
    floor->CreateFixture(&s, 0);
  }
  for (int i = 0; i < n; ++i) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.fixedRotation = true;
    Vec2 p = BoxPos(i);
    bd.position.Set(p.x, p.y);
    b2PolygonShape s;
    s.SetAsBox(0.4f, 0.4f);
    b2FixtureDef f;
    f.shape = &s;
    f.density = 1;
    f.friction = 0.4f;
    world.CreateBody(&bd)->CreateFixture(&f);
    b2BodyDef td;
    Vec2 tp = TriggerPos(i);
    td.position.Set(tp.x, tp.y);
    b2PolygonShape ts;
    ts.SetAsBox(0.5f, 0.5f);
    b2FixtureDef tf;
    tf.shape = &ts;
    tf.isSensor = true;
    world.CreateBody(&td)->CreateFixture(&tf);
  }
  for (int i = 0; i < 50; ++i) world.Step(kStep, 8, 3);
  for (auto _ : state) world.Step(kStep, 8, 3);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_EngineStep)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_BareStep)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
