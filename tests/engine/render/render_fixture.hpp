#pragma once
// A fresh headless runtime with the render module, and a software canvas to draw into.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/draw_target.hpp"
#include "engine/render/module.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/tilemap.hpp"

namespace rtest {

struct Pixel {
  int r, g, b, a;
};

// W x H RGBA32 surface with a software renderer; released before the surface goes.
// With a logical size the renderer scales drawing in those units to the surface, as the
// headless platform draws 1920x1080 into 1280x720.
class Canvas {
 public:
  Canvas(int w, int h, int logicalW = 0, int logicalH = 0)
      : w_(logicalW > 0 ? logicalW : w), h_(logicalH > 0 ? logicalH : h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // named, as the headless platform names its own: pictures are written into it directly
    eng::DrawTarget::SetSurface(renderer_, surface_);
    if (logicalW > 0) SDL_RenderSetLogicalSize(renderer_, logicalW, logicalH);
  }
  ~Canvas() {
    eng::Texture::ReleaseRenderer(renderer_);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Draw(eng::RenderSystem& rs) {
    eng::DrawContext ctx;
    ctx.renderer = renderer_;
    ctx.width = w_;
    ctx.height = h_;
    rs.Draw(ctx);
    SDL_RenderPresent(renderer_);
  }
  // x from the left, y from the top, as SDL rows go.
  Pixel At(int x, int y) const {
    auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // Fills the whole surface, so a frame that does not clear shows it.
  void Fill(uint8_t r, uint8_t g, uint8_t b) {
    SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, r, g, b, 255));
  }
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  int w_, h_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

inline ::testing::AssertionResult Near(Pixel p, int r, int g, int b, int tol = 2) {
  if (std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << p.r << "," << p.g << "," << p.b << ") expected (" << r << ","
                                       << g << "," << b << ")";
}

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() : rt(eng::RuntimeOptions{}) {
    static bool registered = false;
    if (!registered) {
      eng::render::RegisterTypes(eng::TypeRegistry::Get());
      registered = true;
    }
    eng::render::Install(rt);
    rs = rt.Get<eng::RenderSystem>();
    rt.log().SetQuiet(true);
  }

  // Camera at (x, y) with a black background; 5.4 half height unless given.
  eng::Camera* AddCamera(float x = 0, float y = 0, float ortho = 5.4f) {
    eng::Object* o = rt.CreateObject("Camera");
    o->transform().SetPosition({x, y, -10});
    auto* c = o->AddComponent<eng::Camera>();
    c->orthographicSize = ortho;
    c->backgroundColor = eng::Color::Black();
    return c;
  }
  // A sprite of a w x h px solid texture (100 px per unit) at a world position.
  eng::SpriteRenderer* AddSprite(eng::Vec3 pos, int w, int h, uint8_t r, uint8_t g, uint8_t b,
                                 const char* name = "Sprite") {
    eng::Object* o = rt.CreateObject(name);
    o->transform().SetPosition(pos);
    auto* sr = o->AddComponent<eng::SpriteRenderer>();
    sr->sprite = eng::Sprite::Whole(eng::Texture::Solid(w, h, r, g, b));
    return sr;
  }

  eng::Runtime rt;
  eng::RenderSystem* rs = nullptr;
};

}  // namespace rtest
