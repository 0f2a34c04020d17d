#include <SDL.h>

#include "engine/core/registry_fields.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/module.hpp"
#include "engine/render/render_system.hpp"
#include "physics_fixture.hpp"

namespace phys_test {

namespace {

class DebugDrawTest : public PhysicsFixture {
 protected:
  DebugDrawTest() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    // 10 pixels per unit, origin at the centre, y up.
    world->debugDraw().worldToScreen = [](Vec2 p, int w, int h) {
      return Vec2{w * 0.5f + p.x * 10, h * 0.5f - p.y * 10};
    };
  }
  ~DebugDrawTest() override {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void Draw() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    DrawContext ctx;
    ctx.renderer = renderer;
    ctx.width = kW;
    ctx.height = kH;
    // the world's draw (when the test installed rendering) hands its camera's view on
    if (auto* r = rt.Get<RenderSystem>()) r->Draw(ctx);
    world->Draw(ctx);
    SDL_RenderPresent(renderer);
  }
  // Anything drawn within one pixel of (x, y)?
  bool Lit(int x, int y) const {
    for (int yy = y - 1; yy <= y + 1; ++yy)
      for (int xx = x - 1; xx <= x + 1; ++xx) {
        auto* px = static_cast<const uint8_t*>(surface->pixels) + yy * surface->pitch + xx * 4;
        if (px[0] | px[1] | px[2]) return true;
      }
    return false;
  }
  void PressF3() {
    rt.onInput = [](Runtime& r) { r.input().KeyDown(SDLK_F3); };
    Step();
    rt.onInput = [](Runtime& r) { r.input().KeyUp(SDLK_F3); };
    Step();
    rt.onInput = nullptr;
  }
  static constexpr int kW = 200, kH = 200;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

}  // namespace

TEST_F(DebugDrawTest, F3TogglesOutlinesOfCollidersAndRequestedShapes) {
  ASSERT_NE(renderer, nullptr);
  MakeBox("Block", {0, 0}, {4, 2});  // outline x 80..120, y 90..110 in pixels
  Step();
  Draw();
  EXPECT_FALSE(Lit(80, 100));

  PressF3();
  ASSERT_TRUE(world->debugDrawEnabled());
  Draw();
  EXPECT_TRUE(Lit(80, 100));
  EXPECT_TRUE(Lit(100, 90));
  EXPECT_FALSE(Lit(100, 100));  // outline only

  // A one-frame circle (a ground check) of radius 2 around (-6, 6): pixels (40, 40) +- 20.
  world->DebugCircle({-6, 6}, 2, Color{1, 0, 0, 1});
  Draw();
  EXPECT_TRUE(Lit(60, 40));
  Step();  // the end of the frame forgets it
  Draw();
  EXPECT_FALSE(Lit(60, 40));

  PressF3();
  EXPECT_FALSE(world->debugDrawEnabled());
  world->DebugCircle({-6, 6}, 2, Color{1, 0, 0, 1});
  EXPECT_EQ(world->debugDraw().requestCount(), 0u);  // not recorded while off
}

TEST_F(DebugDrawTest, MainCameraMapsTheOverlay) {
  static bool registered = false;
  if (!registered) {
    render::RegisterTypes(TypeRegistry::Get());
    registered = true;
  }
  render::Install(rt);
  world->debugDraw().worldToScreen = nullptr;
  Object* cam = rt.CreateObject("Camera");
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographicSize = 10;  // 200 px show 20 units: 10 px a unit
  camera->backgroundColor = Color::Black();
  cam->transform().SetPosition({10, 5, -10});
  MakeBox("Block", {10, 5}, {4, 2});
  world->SetDebugDraw(true);
  Step();
  Draw();
  EXPECT_TRUE(Lit(80, 100));
  EXPECT_TRUE(Lit(100, 90));
  EXPECT_FALSE(Lit(100, 100));
}

}  // namespace phys_test
