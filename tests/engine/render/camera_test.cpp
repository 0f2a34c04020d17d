// Camera mapping, the main camera, visibility to cameras, the follow camera, and drawing
// through the runtime's frame with a platform.
#include "engine/render/follow_camera.hpp"
#include "render_fixture.hpp"

using namespace eng;

namespace {

using CameraTest = rtest::RenderTest;

TEST_F(CameraTest, WorldAndScreenMapBothWays) {
  struct Case {
    Vec2 cam;
    float ortho;
    Vec3 world;
    Vec2 screen;  // pixels from the bottom-left of 1920x1080
  };
  const Case cases[] = {
      {{0, 0}, 5.4f, {0, 0, 0}, {960, 540}},     {{0, 0}, 5.4f, {1, 1, 3}, {1060, 640}},
      {{0, 0}, 5.4f, {-9.6f, -5.4f, 0}, {0, 0}}, {{5, 2}, 5.4f, {5, 2, 0}, {960, 540}},
      {{5, 2}, 5.4f, {6, 1, 0}, {1060, 440}},    {{0, 0}, 10.8f, {2, 0, 0}, {1060, 540}},  // 50 px a unit
  };
  for (const auto& c : cases) {
    Camera* cam = AddCamera(c.cam.x, c.cam.y, c.ortho);
    Vec2 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.world.x << "," << c.world.y;
    Vec3 w = cam->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4);
    EXPECT_NEAR(w.y, c.world.y, 1e-4);
    rt.Destroy(&cam->object());
    rt.Frame(1.0 / 60);
  }
}

TEST_F(CameraTest, ViewIsTheScreenAspectAroundThePosition) {
  Camera* cam = AddCamera(3, 1);
  EXPECT_NEAR(cam->aspect(), 16.0f / 9.0f, 1e-5);
  Rect v = cam->viewRect();
  EXPECT_NEAR(v.x, 3 - 9.6f, 1e-4);
  EXPECT_NEAR(v.y, 1 - 5.4f, 1e-4);
  EXPECT_NEAR(v.w, 19.2f, 1e-4);
  EXPECT_NEAR(v.h, 10.8f, 1e-4);
}

TEST_F(CameraTest, MainIsTheEarliestEnabledCamera) {
  EXPECT_EQ(Camera::main(rt), nullptr);
  Camera* a = AddCamera();
  Camera* b = AddCamera();
  EXPECT_EQ(Camera::main(rt), a);
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(rt), b);
  a->SetEnabled(true);
  EXPECT_EQ(Camera::main(rt), a);
  a->object().SetActive(false);
  EXPECT_EQ(Camera::main(rt), b);
  rt.Destroy(&b->object());
  rt.Frame(1.0 / 60);
  EXPECT_EQ(Camera::main(rt), nullptr);
}

TEST_F(CameraTest, VisibilityFollowsTheBoundsEveryFrameHeadless) {
  struct Case {
    Vec3 pos;
    float rotation;
    bool visible;
  };
  // View x -9.6..9.6, y -5.4..5.4; sprites 1 x 0.2 units (half 0.5 x 0.1).
  const Case cases[] = {
      {{0, 0, 0}, 0, true},         {{10.0f, 0, 0}, 0, true},  // left edge 9.5 still inside
      {{10.2f, 0, 0}, 0, false},                               // left edge 9.7 outside
      {{0, 5.6f, 0}, 0, false},                                // bottom edge 5.5 above the top
      {{0, 5.8f, 0}, 90, true},                                // turned upright it reaches down to 5.3
      {{-10.2f, -3, 50}, 0, false},
  };
  AddCamera();
  for (const auto& c : cases) {
    auto* s = AddSprite(c.pos, 100, 20, 255, 255, 255);
    s->transform().SetRotation(c.rotation);
    rt.Frame(1.0 / 60);
    EXPECT_EQ(s->isVisible(), c.visible) << c.pos.x << "," << c.pos.y << " rot " << c.rotation;
    rt.Destroy(&s->object());
    rt.Frame(1.0 / 60);
  }
}

TEST_F(CameraTest, VisibilityCountsEveryCameraAndNeedsOne) {
  auto* s = AddSprite({30, 0, 0}, 100, 100, 255, 255, 255);
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(s->isVisible());  // no camera at all

  Camera* main = AddCamera();
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(s->isVisible());
  Camera* side = AddCamera(28, 0);  // a second camera sees it
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(s->isVisible());
  side->SetEnabled(false);
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(s->isVisible());

  main->transform().SetPosition({25, 0, -10});  // moving the camera brings it in
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(s->isVisible());
  s->SetEnabled(false);
  EXPECT_FALSE(s->isVisible());
  s->SetEnabled(true);
  s->sprite = nullptr;
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(s->isVisible());
}

// Renderers nobody asked about are not culled each frame; the first question is answered
// from the cameras as they were at the end of the last frame.
TEST_F(CameraTest, AFirstQuestionAnswersFromTheCamerasOfTheLastFrameEnd) {
  Camera* cam = AddCamera();
  auto* s = AddSprite({0, 0, 0}, 100, 100, 255, 255, 255);
  rt.Frame(1.0 / 60);
  cam->transform().SetPosition({100, 0, -10});
  auto* late = AddSprite({0, 0, 0}, 100, 100, 255, 255, 255);
  EXPECT_TRUE(s->isVisible());      // the camera saw it at the frame's end
  EXPECT_FALSE(late->isVisible());  // made since: no frame has ended for it
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(s->isVisible());
  EXPECT_FALSE(late->isVisible());
  cam->transform().SetPosition({0, 0, -10});
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(s->isVisible());
  EXPECT_TRUE(late->isVisible());
  late->SetEnabled(false);
  late->SetEnabled(true);
  EXPECT_FALSE(late->isVisible());
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(late->isVisible());
}

// A shot that flies right and is destroyed once no camera sees it.
class Shot : public Component {
 public:
  void Update() override {
    auto* r = GetComponent<SpriteRenderer>();
    if (!r->isVisible() && frames > 0) {
      runtime().Destroy(&object());
      return;
    }
    transform().Translate({1, 0, 0});
    ++frames;
  }
  int frames = 0;
};

TEST_F(CameraTest, ShotLeavingTheViewIsSeenAsInvisibleWithinAFrame) {
  AddCamera();
  auto* s = AddSprite({0, 0, 0}, 100, 100, 255, 255, 255);
  s->object().AddComponent<Shot>();
  Handle<Object> shot(&s->object());
  int frames = 0;
  while (shot && frames < 30) {
    rt.Frame(1.0 / 60);
    ++frames;
  }
  EXPECT_FALSE(shot);
  // Moves 1 unit a frame from x 0: x 11 has its left edge at 10.5, the first unseen place.
  EXPECT_EQ(frames, 12);
}

TEST_F(CameraTest, BoundsIncludePivotFlipScaleAndSize) {
  auto* s = AddSprite({2, 1, 0}, 200, 100, 255, 255, 255);
  EXPECT_EQ(s->bounds(), (Rect{1, 0.5f, 2, 1}));
  s->sprite->pivot = {0, 0};
  EXPECT_EQ(s->bounds(), (Rect{2, 1, 2, 1}));
  s->flipX = true;
  EXPECT_EQ(s->bounds(), (Rect{0, 1, 2, 1}));
  s->transform().SetLocalScale({2, 3, 1});
  EXPECT_EQ(s->bounds(), (Rect{-2, 1, 4, 3}));
  s->size = {1, 1};
  EXPECT_EQ(s->bounds(), (Rect{0, 1, 2, 3}));
}

// The bounds are cached while the sprite's transform stays as it was: a change of any
// ancestor, or a new parent, must show at once.
TEST_F(CameraTest, BoundsFollowTheirAncestorsAndANewParent) {
  auto* s = AddSprite({0, 0, 0}, 200, 100, 255, 255, 255);
  Object* layer = rt.CreateObject("Far");
  Object* rig = rt.CreateObject("Camera rig");
  layer->SetParent(rig, false);
  s->object().SetParent(layer, false);
  s->transform().SetLocalPosition({2, 1, 0});
  EXPECT_EQ(s->bounds(), (Rect{1, 0.5f, 2, 1}));
  rig->transform().SetPosition({10, 0, 0});
  EXPECT_EQ(s->bounds(), (Rect{11, 0.5f, 2, 1}));
  layer->transform().SetLocalScale(2);
  EXPECT_EQ(s->bounds(), (Rect{12, 1, 4, 2}));
  layer->transform().SetLocalRotation(90);  // the 2x1 picture stands up: 2 wide, 4 high
  const Rect turned = s->bounds();
  EXPECT_NEAR(turned.x, 7, 1e-5f);
  EXPECT_NEAR(turned.y, 2, 1e-5f);
  EXPECT_NEAR(turned.w, 2, 1e-5f);
  EXPECT_NEAR(turned.h, 4, 1e-5f);
  s->object().SetParent(nullptr, false);
  EXPECT_EQ(s->bounds(), (Rect{1, 0.5f, 2, 1}));
}

TEST_F(CameraTest, FollowCameraSnapsOrSmoothsTowardsTheTarget) {
  Camera* cam = AddCamera();
  auto* follow = cam->object().AddComponent<FollowCamera>();
  Object* target = rt.CreateObject("Player");
  target->transform().SetPosition({10, 3, 0});
  follow->SetTarget(target);

  follow->smoothTime = 0;
  rt.Frame(1.0 / 60);
  EXPECT_EQ(cam->transform().position(), (Vec3{10, 3, -10}));

  follow->smoothTime = 0.125f;
  target->transform().SetPosition({20, 3, 0});
  rt.Frame(1.0 / 60);
  float x1 = cam->transform().position().x;
  EXPECT_GT(x1, 10.0f);
  EXPECT_LT(x1, 20.0f);
  rt.RunFrames(120);
  EXPECT_NEAR(cam->transform().position().x, 20.0f, 0.01f);

  // A destroyed target leaves the camera where it is.
  rt.Destroy(target);
  rt.RunFrames(2);
  EXPECT_NEAR(cam->transform().position().x, 20.0f, 0.01f);
  EXPECT_FALSE(follow->target);
}

// A platform whose screen is portrait and which draws into a software canvas.
class CanvasPlatform : public Platform {
 public:
  explicit CanvasPlatform(rtest::Canvas& c, int w, int h) : canvas_(c), w_(w), h_(h) {}
  bool headless() const override { return true; }
  void PumpEvents(Input&, bool&) override {}
  double FrameSeconds() override { return 1.0 / 60; }
  Vec2 ScreenSize() const override { return {static_cast<float>(w_), static_cast<float>(h_)}; }
  bool BeginDraw(DrawContext& ctx) override {
    ctx.renderer = canvas_.renderer();
    ctx.width = w_;
    ctx.height = h_;
    return true;
  }
  void EndDraw() override { SDL_RenderPresent(canvas_.renderer()); }
  void RequestScreenshot(const std::string&) override {}
  std::string GetClipboard() override { return {}; }
  void SetClipboard(const std::string&) override {}

 private:
  rtest::Canvas& canvas_;
  int w_, h_;
};

TEST_F(CameraTest, PlatformScreenSetsTheViewAndTheFrameDraws) {
  rtest::Canvas canvas(54, 96);  // portrait: 5.4 half height over 96 px
  rt.SetPlatform(std::make_unique<CanvasPlatform>(canvas, 54, 96));
  Camera* cam = AddCamera();
  EXPECT_NEAR(cam->viewRect().w, 10.8f * 54 / 96, 1e-4);
  auto* inside = AddSprite({2.5f, 0, 0}, 50, 50, 255, 0, 0);   // x 2.25..2.75 < 3.04
  auto* outside = AddSprite({3.6f, 0, 0}, 50, 50, 255, 0, 0);  // beyond the narrow view
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(inside->isVisible());
  EXPECT_FALSE(outside->isVisible());
  // 96 / 10.8 px a unit: x 2.5 lies at 27 + 22.2 = 49 px.
  EXPECT_TRUE(rtest::Near(canvas.At(49, 48), 255, 0, 0));
  EXPECT_TRUE(rtest::Near(canvas.At(27, 48), 0, 0, 0));
  rt.SetPlatform(nullptr);
}

}  // namespace
