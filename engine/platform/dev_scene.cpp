/*
 * Registers a builder that makes the camera and the square, and a system that then drives the
 * square. OnSceneLoaded finds the square and restarts the lap count, AfterUpdate moves it, and
 * each wrap at the right edge calls ShowLap to change picture and colour. In other scenes the
 * handle is empty and the updates do nothing.
 */
#include "engine/platform/dev_scene.hpp"

#include <cmath>

#include "engine/core/runtime.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace eng {

namespace {

// White 100x100 picture; with a transparent 40x40 hole when `ring`.
std::shared_ptr<Sprite> SquareSprite(bool ring) {
  auto t = Texture::Solid(100, 100, 255, 255, 255);
  if (ring && t && t->surface()) {
    SDL_Rect hole{30, 30, 40, 40};
    SDL_FillRect(t->surface(), &hole, SDL_MapRGBA(t->surface()->format, 0, 0, 0, 0));
  }
  return Sprite::Whole(t);
}

}  // namespace

DevScene::DevScene(Runtime& rt) : rt_(rt), solid_(SquareSprite(false)), ring_(SquareSprite(true)) {}

void DevScene::Register(Runtime& rt) {
  // Keeps a repeated call from adding a second system, which would move the square twice a frame.
  if (!rt.Get<DevScene>()) rt.AddSystem<DevScene>(rt);
  rt.scenes().RegisterBuilder(kName, [](Runtime& r, Scene&) {
    Object* cam = r.CreateObject("Main Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = {0.09f, 0.09f, 0.16f, 1};
    Object* sq = r.CreateObject("Square");
    sq->transform().SetPosition({-kHalfWidth, 0, 0});
    sq->AddComponent<SpriteRenderer>();
  });
}

void DevScene::OnSceneLoaded(Scene& s) {
  square_ = s.name() == kName ? rt_.Find("Square") : nullptr;
  laps_ = 0;
  ShowLap();
}

void DevScene::ShowLap() {
  Object* sq = square_.Get();
  auto* r = sq ? sq->GetComponent<SpriteRenderer>() : nullptr;
  if (!r) return;
  bool red = laps_ % 2 == 0;
  r->sprite = red ? solid_ : ring_;
  r->color = red ? Color{0.86f, 0.2f, 0.2f, 1} : Color{0.2f, 0.35f, 0.86f, 1};
}

void DevScene::AfterUpdate() {
  Object* sq = square_.Get();
  if (!sq) return;
  Vec3 p = sq->transform().position();
  p.x += kSpeed * rt_.time().deltaTime();
  if (p.x > kHalfWidth) {
    // Subtracting the full width keeps the overshoot, so the speed looks even across the wrap:
    // 9.65 becomes -9.55, not -9.6.
    p.x -= 2 * kHalfWidth;
    ++laps_;
    ShowLap();
  }
  // Height comes from the total time, not from steps, so it swings between -2 and 2 without
  // drifting.
  p.y = 2.0f * std::sin(static_cast<float>(rt_.time().time()) * 1.5f);
  sq->transform().SetPosition(p);
}

}  // namespace eng
