/*
 * Checks the moving scenery of a level: short-lived planes and their spawner, the following
 * camera, a row of near props, a drifting background and an image fitted to the screen. Each test,
 * or each case in a table, builds its own headless runtime, sets up objects in code, advances
 * simulated time and compares positions, child counts or sizes. Random choices are tested by range
 * or frequency, since the tests set no seed.
 */
#include <gtest/gtest.h>

#include "engine/core/object_template.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/maps/air_craft.hpp"
#include "game/maps/background_move.hpp"
#include "game/maps/camera_follow.hpp"
#include "game/maps/creat_air_craft.hpp"
#include "game/maps/creat_close_shot.hpp"
#include "game/maps/image_process.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

using namespace dichroma;

// Builds the template in memory, with component types looked up by name and fields given as name
// and value pairs. The default scale of 2 is what the lifetime test expects as a local scale of
// (2, 2, 2).
std::shared_ptr<eng::Prefab> Plane(float aliveTime, float scale = 2) {
  auto p = std::make_shared<eng::Prefab>();
  p->root.name = "Plane";
  auto* reg = &eng::TypeRegistry::Get();
  eng::ComponentTemplate sprite, craft;
  sprite.type = reg->Find("SpriteRenderer");
  craft.type = reg->Find("AirCraft");
  craft.fields = {{"aliveTime", aliveTime}, {"scale", scale}};
  p->root.components = {sprite, craft};
  return p;
}

// Frames of one physics step each (0.02 s).
void Steps(eng::Runtime& rt, int n) {
  for (int i = 0; i < n; ++i) {
    // A frame of 0.005 s is shorter than a step, so at most one step falls in a frame and the
    // count stays exact. The loop ends only when the fixed clock moves.
    const double before = rt.time().fixedTime();
    while (rt.time().fixedTime() == before) rt.Frame(0.005);
  }
}

TEST(AirCraft, LivesUntilItsTimeRunsOut) {
  struct Case {
    float alive;
    int stepsAlive;  // steps after which it is still there
  } cases[] = {{0, 0}, {1, 50}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.alive);
    test::GameRuntime g;
    auto plane = Plane(c.alive);
    eng::Object* o = g.rt.Instantiate(*plane, {5, 2, 0}, 0);
    // The handle turns false once the object is destroyed, while the raw pointer does not, so the
    // loop tests the handle before it reads through `o`.
    eng::Handle<eng::Object> h(o);
    ASSERT_TRUE(o->GetComponent<AirCraft>());
    EXPECT_EQ(o->transform().localScale(), (eng::Vec3{2, 2, 2}));
    const int order = o->GetComponent<eng::SpriteRenderer>()->sortingOrder;
    EXPECT_TRUE(order == -5 || order == 5);
    float lastX = 5;
    int steps = 0;
    // The cap of 200 ends the loop if the plane never dies; the check of the handle then reports
    // it.
    while (h && steps < 200) {
      lastX = o->transform().position().x;
      Steps(g.rt, 1);
      ++steps;
    }
    EXPECT_FALSE(h);
    // it moves on every step up to the one that takes aliveTime below 0
    EXPECT_GE(steps, c.stepsAlive + 1);
    EXPECT_LE(steps, c.stepsAlive + 2);
    // `lastX` was read before the final step, so it holds one move fewer than `steps`. With
    // aliveTime 1 and 51 steps, the plane has gone 50 * 0.02 = 1 unit left.
    EXPECT_NEAR(5 - lastX, 0.02f * (steps - 1), 1e-4);
  }
}

TEST(AirCraft, DepthIsBehindAboutSixTimesInTen) {
  test::GameRuntime g;
  auto plane = Plane(10);
  int behind = 0;
  const int n = 400;
  for (int i = 0; i < n; ++i)
    behind += g.rt.Instantiate(*plane, {0, 0, 0}, 0)->GetComponent<eng::SpriteRenderer>()->sortingOrder == -5;
  // At six in ten, 240 of 400 are expected; the limits of 200 and 280 lie about four standard
  // deviations away, so a chance failure is rare.
  EXPECT_GT(behind, n * 0.5);
  EXPECT_LT(behind, n * 0.7);
}

TEST(CreatAirCraft, FirstReleaseOnFirstStepThenFiveToFifteenSeconds) {
  test::GameRuntime g;
  // A life of 100 s outlasts the longest wait, so the first plane still counts as a child when the
  // second appears.
  auto plane = Plane(100);
  eng::Object* down = g.rt.CreateObject("down");
  down->transform().SetPosition({0, -3, 0});
  eng::Object* up = g.rt.CreateObject("up");
  up->transform().SetPosition({0, 4, 0});
  eng::Object* close = g.rt.CreateObject("close");
  close->transform().SetPosition({30, 0, 2});
  eng::Object* spawner = g.rt.CreateObject("sky");
  auto* c = spawner->AddComponent<creatAirCraft>();
  c->airCraft = plane;
  c->DownPos = down;
  c->UpPos = up;
  c->close = close;
  // A negative interval has already run out, which makes the first step release a plane.
  c->interval = -1;
  Steps(g.rt, 1);
  ASSERT_EQ(spawner->childCount(), 1u);
  const eng::Vec3 p = spawner->GetChild(0)->transform().position();
  EXPECT_FLOAT_EQ(p.x, 30);  // made during the step: flies from the next one
  EXPECT_GE(p.y, -3);
  EXPECT_LE(p.y, 4);
  EXPECT_FLOAT_EQ(p.z, 2);
  EXPECT_GE(c->interval, 5 - 0.05f);
  EXPECT_LE(c->interval, 15);
  const float wait = c->interval;
  // nothing more until the interval has run out
  g.rt.RunFrames(static_cast<int>((wait - 0.1f) * 60));
  EXPECT_EQ(spawner->childCount(), 1u);
  // The earlier run stopped about 0.1 s short of the interval; these 12 frames add 0.2 s and carry
  // the clock past it. A wait of 10 s is checked near 9.9 s and again near 10.1 s.
  g.rt.RunFrames(12);
  EXPECT_EQ(spawner->childCount(), 2u);
}

TEST(CameraFollow, VerticalDeadZoneAndSmoothFollow) {
  struct Case {
    float rise;
    // The dead zone includes its limit: a rise of exactly 8 leaves the camera's height alone, and
    // 8.01 moves it, in either direction.
    bool recentres;
  } cases[] = {{8, false}, {8.01f, true}, {-8, false}, {-8.01f, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.rise);
    test::GameRuntime g;
    eng::Object* target = g.rt.CreateObject("target");
    target->transform().SetPosition({0, 1, 0});
    eng::Object* cam = g.rt.CreateObject("cam");
    cam->transform().SetPosition({0, 1, -10});
    g.rt.BeginBatch();
    auto* f = cam->AddComponent<CameraFollow>();
    f->target = target;
    f->offset = {2, 0.5f, -10};
    g.rt.EndBatch();
    EXPECT_EQ(g.rt.time().targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(f->cameraY, 1);
    target->transform().SetPosition({20, 1 + c.rise, 0});
    g.rt.RunFrames(1);
    const float x1 = cam->transform().position().x;
    EXPECT_GT(x1, 0);
    EXPECT_LT(x1, 22);  // smoothed, not snapped
    g.rt.RunFrames(240);
    const eng::Vec3 p = cam->transform().position();
    EXPECT_NEAR(p.x, 22, 1e-2);
    // Offset y is added in both cases: a rise of 8.01 ends at 9.01 + 0.5 = 9.51, while a rise of 8
    // stays at 1 + 0.5 = 1.5.
    EXPECT_NEAR(p.y, (c.recentres ? 1 + c.rise : 1) + 0.5f, 1e-2);
    EXPECT_NEAR(p.z, -10, 1e-2);
  }
}

TEST(CreatCloseShot, RowOfOneTemplateWithRandomGapsDriftsLeft) {
  test::GameRuntime g;
  auto piece = std::make_shared<eng::Prefab>();
  piece->root.name = "Tree";
  // The template is inactive, yet the pieces made from it must come out active, as checked below.
  piece->root.active = false;
  eng::Object* zero = g.rt.CreateObject("zero");
  zero->transform().SetPosition({4, 1, 0});
  eng::Object* row = g.rt.CreateObject("row");
  g.rt.BeginBatch();
  auto* c = row->AddComponent<creatCloseShot>();
  c->zero = zero;
  c->grids = {piece};
  c->roomsNum = 6;
  // The row is complete as soon as the batch ends, with no frame run, so the origin, templates and
  // count must be set before this call.
  g.rt.EndBatch();
  ASSERT_EQ(row->childCount(), 6u);
  ASSERT_EQ(c->willDestory.size(), 6u);
  float x = 4;
  for (size_t i = 0; i < 6; ++i) {
    eng::Object* o = row->GetChild(i);
    EXPECT_EQ(o->name(), "Tree");
    EXPECT_TRUE(o->activeSelf());
    EXPECT_EQ(c->willDestory[i].Get(), o);
    const float px = o->transform().position().x;
    // The first piece stands exactly on `zero`; the gap after it has a narrower range, 5 to 11,
    // than the later ones, 2 to 15.
    if (i == 0) EXPECT_FLOAT_EQ(px, 4);
    else if (i == 1) EXPECT_TRUE(px - x >= 5 && px - x <= 11) << px - x;
    else EXPECT_TRUE(px - x >= 2 && px - x <= 15) << px - x;
    x = px;
  }
  Steps(g.rt, 50);
  // The row object itself moves, at 1 unit per second: 50 steps of 0.02 s take it from 0 to -1.
  EXPECT_NEAR(row->transform().position().x, -1.0f, 1e-3);
  EXPECT_FLOAT_EQ(row->transform().position().y, 0);
}

TEST(BackgroundMove, DriftsAlongItsOwnLeft) {
  test::GameRuntime g;
  eng::Object* plain = g.rt.CreateObject("plain");
  plain->AddComponent<BackgroundMove>();
  eng::Object* turned = g.rt.CreateObject("turned");
  // Half a turn points the object's own left along world +x, so the same drift must come out with
  // the opposite sign.
  turned->transform().SetRotation(180);
  turned->AddComponent<BackgroundMove>();
  Steps(g.rt, 100);  // 2 s
  EXPECT_NEAR(plain->transform().position().x, -0.02f, 1e-5);
  EXPECT_NEAR(turned->transform().position().x, 0.02f, 1e-5);
  EXPECT_NEAR(plain->transform().position().y, 0, 1e-6);
}

TEST(ImageProcess, StretchesItsRectToTheScreen) {
  test::GameRuntime g;
  eng::Object* o = g.rt.CreateObject("bg");
  g.rt.BeginBatch();
  auto* r = o->AddComponent<eng::UIRect>();
  o->AddComponent<ImageProcess>();
  g.rt.EndBatch();
  EXPECT_EQ(r->size(), (eng::Vec2{1920, 1080}));  // the headless screen
}

}  // namespace
