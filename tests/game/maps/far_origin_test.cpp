// Runs the real character on a flat floor near the origin and far from it, and compares
// how steady the run is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "tests/game/maps/level_world.hpp"

namespace {

using namespace dichroma;

struct RunFigures {
  float minStep = INFINITY, maxStep = 0;  // x advance per physics step
  float minY = INFINITY, maxY = -INFINITY;
  int stalls = 0;  // steps without any advance
};

// The character runs at 10 units/s on a floor that starts at x0 (gravity 3 in the air).
RunFigures RunFrom(float x0) {
  test::GameRuntime g;
  maps_test::Content content(g);
  g.Write(
      "GameConfig.json",
      R"({"type": "Config", "fields": {"Configs": [{"Speed": 10, "Gravity": 3, "SpringForce": [5, 10], "Bump": 5, "BumpTime": 1}]}})");
  auto player = maps_test::PlayerTemplate();
  player["components"][2]["fields"]["groundCheck"] = {{"ref", "Feet"}};
  player["components"][2]["fields"]["groundLayer"] = 1;
  player["children"] = {{{"name", "Feet"}, {"transform", {{"position", {0, -0.85}}}}}};
  content.Template(player, {}, "Player");
  content.Apply();
  maps_test::ResetProcessState(10);
  g.AddScene("Tutorial_far", [x0](eng::Runtime& rt, eng::Scene&) {
    rt.CreateObject("zero")->transform().SetPosition({x0, 0, 0});
    eng::Object* floor = rt.CreateObject("floor");
    floor->transform().SetPosition({x0 + 100, -0.5f, 0});
    floor->AddComponent<eng::BoxCollider2D>()->size = {220, 1};
    rt.CreateObject("GameManager")->AddComponent<GameManager>();
  });
  g.rt.scenes().LoadSceneNow("Tutorial_far");
  PlayerMovement* p = GameManager::Instance()->Player();
  EXPECT_TRUE(p);
  RunFigures f;
  if (!p) return f;
  // land and settle, then measure 5 s of running
  for (int i = 0; i < 100; ++i) g.rt.Frame(0.02);
  float last = p->transform().position().x;
  for (int i = 0; i < 250; ++i) {
    g.rt.Frame(0.02);
    const eng::Vec3 pos = p->transform().position();
    const float step = pos.x - last;
    last = pos.x;
    f.minStep = std::min(f.minStep, step);
    f.maxStep = std::max(f.maxStep, step);
    f.minY = std::min(f.minY, pos.y);
    f.maxY = std::max(f.maxY, pos.y);
    if (step <= 0) ++f.stalls;
  }
  return f;
}

// Measured (10 units/s, 0.02 s steps): the advance per step is 0.1984 near the origin,
// 0.1992 at 40000 and 0.1953 at 100000 (float spacing there is 0.0078), the same on every
// step, with the height steady and no stalls; so the world needs no origin shift for runs
// of hours (an hour at 10 units/s is 36000 units).
TEST(FarFromOrigin, RunStaysSteadyAHundredThousandUnitsOut) {
  const RunFigures near = RunFrom(0);
  for (float x0 : {40000.0f, 100000.0f}) {
    SCOPED_TRACE(x0);
    const RunFigures f = RunFrom(x0);
    EXPECT_EQ(f.stalls, 0);
    EXPECT_LT(f.maxStep - f.minStep, 1e-3f);  // no jitter
    EXPECT_NEAR(f.minStep, near.minStep, 0.03f * near.minStep);
    EXPECT_LT(f.maxY - f.minY, 1e-3f);
    EXPECT_NEAR(f.minY, near.minY, 1e-3f);
  }
}

}  // namespace
