// Cost of the engine's physics step (sync, Box2D step, write-back, trigger delivery) against
// a bare b2World holding the same bodies. Report the ratio of the two medians.
//
// Two scenes: a flat one (a floor, N boxes and N triggers, every object a root), and one
// shaped like a story level (BM_EngineLevel / BM_BareLevel): rooms hung under a map object,
// each with a red and a blue tile layer (one of them off, the colour flipping every 2 s),
// spikes, collectables (triggers) and a kinematic mover, and the character running over
// them.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/runtime.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/module.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/physics/tile_runs.hpp"
#include "engine/physics/tilemap_collider2d.hpp"
#include "engine/render/tilemap.hpp"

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
  const int n = static_cast<int>(state.range(0));
  Runtime rt{RuntimeOptions{}};
  PhysicsWorld* world = &physics::Prepare(rt);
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

// ---------------- a scene shaped like a story level ----------------

constexpr int kRooms = 10;
constexpr int kRoomTiles = 80;  // cells along a room
constexpr float kMapY = -3;
constexpr int kFlipSteps = 100;   // colour switch every 2 s
constexpr int kWarmSteps = 1000;  // 20 s of play before the timing

// Cells of a room's layer: the floor (two rows, a notch every 7 cells in the lower one so it
// merges into several boxes) and a ledge of each colour.
bool LayerCell(bool red, int x, int y) {
  if (y == 0) return x % 7 != 3;
  if (y == 1) return true;
  if (y == 4) return red ? (x >= 10 && x < 18) : (x >= 50 && x < 58);
  return false;
}
constexpr int kLayerRows = 5;

float RoomX(int r) { return static_cast<float>(r * kRoomTiles); }
Vec2 SpikePos(int i) { return {6.0f + static_cast<float>(i) * 17.0f, 2.25f}; }
Vec2 CollectPos(int i) { return {12.0f + static_cast<float>(i) * 40.0f, 3.0f}; }
Vec2 MoverPos() { return {30.0f, 6.5f}; }
// Runs to the end and back, jumping when blocked (a spike), so it keeps meeting the
// layers and triggers.
Vec2 Run(Vec2 v, float x) {
  const float vx = x > RoomX(kRooms) - 5 ? -6.0f : (x < 2 ? 6.0f : (v.x < 0 ? -6.0f : 6.0f));
  const bool blocked = std::fabs(v.x) < 1 && std::fabs(v.y) < 0.01f;
  return {vx, blocked ? 8.0f : v.y};
}
float MoverSpeed(int step) { return (step / 75) % 2 ? -2.0f : 2.0f; }

int Fixtures(b2World& w) {
  int n = 0;
  for (b2Body* b = w.GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) n += b->IsEnabled() ? 1 : 0;
  return n;
}

struct Level {
  Runtime rt{RuntimeOptions{}};
  PhysicsWorld* world = nullptr;
  std::vector<Collider2D*> red, blue;
  std::vector<Rigidbody2D*> movers;
  Rigidbody2D* character = nullptr;
  int step = 0;

  Level() {
    world = &physics::Prepare(rt);
    Object* map = rt.CreateObject("Map");
    map->transform().SetPosition({0, kMapY, 0});
    for (int r = 0; r < kRooms; ++r) {
      Object* room = rt.CreateObject("Room");
      room->SetParent(map, false);
      room->transform().SetLocalPosition({RoomX(r), 0, 0});
      for (bool isRed : {true, false}) {
        Object* layer = rt.CreateObject(isRed ? "Red" : "Blue");
        layer->SetParent(room, false);
        auto* tiles = layer->AddComponent<Tilemap>();
        tiles->Resize(kRoomTiles, kLayerRows);
        for (int y = 0; y < kLayerRows; ++y)
          for (int x = 0; x < kRoomTiles; ++x)
            if (LayerCell(isRed, x, y)) tiles->SetTile(x, y, 1);
        auto* c = layer->AddComponent<TilemapCollider2D>();
        c->SetEnabled(isRed);
        (isRed ? red : blue).push_back(c);
      }
      for (int i = 0; i < 4; ++i) {
        Object* spike = rt.CreateObject("Spike");
        spike->SetParent(room, false);
        Vec2 p = SpikePos(i);
        spike->transform().SetLocalPosition({p.x, p.y, 0});
        spike->AddComponent<BoxCollider2D>()->size = {0.8f, 0.5f};
      }
      for (int i = 0; i < 2; ++i) {
        Object* cube = rt.CreateObject("Collectable");
        cube->SetParent(room, false);
        Vec2 p = CollectPos(i);
        cube->transform().SetLocalPosition({p.x, p.y, 0});
        auto* c = cube->AddComponent<BoxCollider2D>();
        c->size = {0.6f, 0.6f};
        c->isTrigger = true;
      }
      Object* mover = rt.CreateObject("Mover");
      mover->SetParent(room, false);
      Vec2 mp = MoverPos();
      mover->transform().SetLocalPosition({mp.x, mp.y, 0});
      mover->AddComponent<BoxCollider2D>()->size = {3, 0.5f};
      auto* rb = mover->AddComponent<Rigidbody2D>();
      rb->bodyType = RigidbodyType2D::Kinematic;
      movers.push_back(rb);
    }
    Object* player = rt.CreateObject("Player");
    player->transform().SetPosition({2, kMapY + 3, 0});
    player->AddComponent<BoxCollider2D>()->size = {0.6f, 0.9f};
    character = player->AddComponent<Rigidbody2D>();
  }

  void Step() {
    if (++step % kFlipSteps == 0) {
      const bool redOn = (step / kFlipSteps) % 2 == 0;
      for (auto* c : red) c->SetEnabled(redOn);
      for (auto* c : blue) c->SetEnabled(!redOn);
    }
    for (auto* m : movers) m->SetVelocity({MoverSpeed(step), 0});
    character->SetVelocity(Run(character->velocity(), character->transform().position().x));
    world->PhysicsStep(kStep);
  }
};

// One timed step, kept out of line so that callgrind counts the timed steps alone:
// valgrind --tool=callgrind --toggle-collect='*TimedStep*' ... --benchmark_filter=BM_EngineLevel/iterations
template <class L>
[[gnu::noinline]] void TimedStep(L& level) {
  level.Step();
}

void BM_EngineLevel(benchmark::State& state) {
  Level level;
  for (int i = 0; i < kWarmSteps; ++i) level.Step();
  // where the character got to and the bodies in the world: both scenes must agree
  state.counters["x"] = level.character->transform().position().x;
  state.counters["y"] = level.character->transform().position().y;
  state.counters["bodies"] = level.world->world().GetBodyCount();
  state.counters["fixtures"] = Fixtures(level.world->world());
  for (auto _ : state) TimedStep(level);
  state.SetItemsProcessed(state.iterations());
}

struct BareLevel {
  b2World world{b2Vec2(0, -9.81f)};
  std::vector<b2Body*> red, blue, movers;
  b2Body* character = nullptr;
  int step = 0;

  static b2Body* Static(b2World& w, Vec2 at, bool enabled = true) {
    b2BodyDef d;
    d.position.Set(at.x, at.y);
    d.enabled = enabled;
    return w.CreateBody(&d);
  }
  static void Box(b2Body* b, Vec2 center, Vec2 size, bool sensor = false, float density = 0) {
    b2PolygonShape s;
    s.SetAsBox(size.x * 0.5f, size.y * 0.5f, b2Vec2(center.x, center.y), 0);
    b2FixtureDef f;
    f.shape = &s;
    f.isSensor = sensor;
    f.density = density;
    f.friction = 0.4f;
    b->CreateFixture(&f);
  }

  BareLevel() {
    world.SetAllowSleeping(false);
    for (int r = 0; r < kRooms; ++r) {
      const Vec2 room{RoomX(r), kMapY};
      for (bool isRed : {true, false}) {
        TileGrid g;
        g.Resize(kRoomTiles, kLayerRows);
        for (int y = 0; y < kLayerRows; ++y)
          for (int x = 0; x < kRoomTiles; ++x) g.Set(x, y, LayerCell(isRed, x, y));
        b2Body* b = Static(world, room, isRed);
        for (const auto& run : TileRuns::Merge(g)) {
          const float w = static_cast<float>(run.x1 - run.x0), h = static_cast<float>(run.y1 - run.y0);
          Box(b, {static_cast<float>(run.x0) + w * 0.5f, static_cast<float>(run.y0) + h * 0.5f}, {w, h});
        }
        (isRed ? red : blue).push_back(b);
      }
      for (int i = 0; i < 4; ++i) Box(Static(world, room + SpikePos(i)), {0, 0}, {0.8f, 0.5f});
      for (int i = 0; i < 2; ++i) Box(Static(world, room + CollectPos(i)), {0, 0}, {0.6f, 0.6f}, true);
      b2BodyDef md;
      md.type = b2_kinematicBody;
      const Vec2 mp = room + MoverPos();
      md.position.Set(mp.x, mp.y);
      b2Body* m = world.CreateBody(&md);
      Box(m, {0, 0}, {3, 0.5f});
      movers.push_back(m);
    }
    b2BodyDef cd;
    cd.type = b2_dynamicBody;
    cd.fixedRotation = true;
    cd.position.Set(2, kMapY + 3);
    character = world.CreateBody(&cd);
    Box(character, {0, 0}, {0.6f, 0.9f}, false, 1 / (0.6f * 0.9f));  // 1 kg, as Rigidbody2D::mass
  }

  void Step() {
    if (++step % kFlipSteps == 0) {
      const bool redOn = (step / kFlipSteps) % 2 == 0;
      for (auto* b : red) b->SetEnabled(redOn);
      for (auto* b : blue) b->SetEnabled(!redOn);
    }
    for (auto* m : movers) m->SetLinearVelocity(b2Vec2(MoverSpeed(step), 0));
    const b2Vec2 v = character->GetLinearVelocity();
    const Vec2 run = Run({v.x, v.y}, character->GetPosition().x);
    character->SetLinearVelocity(b2Vec2(run.x, run.y));
    world.Step(kStep, 8, 3);
  }
};

void BM_BareLevel(benchmark::State& state) {
  BareLevel level;
  for (int i = 0; i < kWarmSteps; ++i) level.Step();
  state.counters["x"] = level.character->GetPosition().x;
  state.counters["y"] = level.character->GetPosition().y;
  state.counters["bodies"] = level.world.GetBodyCount();
  state.counters["fixtures"] = Fixtures(level.world);
  for (auto _ : state) TimedStep(level);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_EngineStep)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_BareStep)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_EngineLevel);
BENCHMARK(BM_BareLevel);
// The same steps on both sides, for instruction counts (callgrind, see TimedStep).
BENCHMARK(BM_EngineLevel)->Iterations(3000);
BENCHMARK(BM_BareLevel)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
