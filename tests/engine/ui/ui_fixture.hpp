#pragma once
// A fresh runtime with the UI installed, a canvas at the reference size, helpers to make
// elements and to script one frame of input, and a software renderer for pixel checks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/runtime.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/module.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    eng::ui::RegisterTypes(eng::TypeRegistry::Get());
    eng::ui::Install(rt);
    rt.log().SetQuiet(true);
    canvasObj = rt.CreateObject("Canvas");
    canvas = canvasObj->AddComponent<eng::Canvas>();
  }

  eng::UISystem& ui() { return *rt.Get<eng::UISystem>(); }

  // An element under parent (the canvas when null) at a rect given by its bottom-left
  // corner and size in canvas units (anchors and pivot at the parent's bottom-left).
  eng::Object* Element(const char* name, eng::Rect r, eng::Object* parent = nullptr) {
    eng::Object* o = rt.CreateObject(name, parent ? parent : canvasObj);
    auto* ur = o->AddComponent<eng::UIRect>();
    ur->anchorMin = ur->anchorMax = ur->pivot = {0, 0};
    ur->anchoredPosition = {r.x, r.y};
    ur->sizeDelta = {r.w, r.h};
    return o;
  }
  eng::Image* ImageElement(const char* name, eng::Rect r, eng::Color c = eng::Color::White(),
                           eng::Object* parent = nullptr) {
    auto* img = Element(name, r, parent)->AddComponent<eng::Image>();
    img->color = c;
    return img;
  }

  // One frame whose input is fed by `feed` (after the platform pump, before the UI).
  void Frame(std::function<void(eng::Input&)> feed = nullptr) {
    rt.onInput = [feed](eng::Runtime& r) {
      if (feed) feed(r.input());
    };
    rt.Frame(1.0 / 60);
    rt.onInput = nullptr;
  }
  void Tap(eng::Vec2 p, int finger = 1) {
    Frame([=](eng::Input& in) { in.TouchDown(finger, p); });
    Frame([=](eng::Input& in) { in.TouchUp(finger, p); });
  }

  // Software renderer on an RGBA surface of w x h pixels, cleared to black. With a logical
  // size, drawing is in those units and the renderer scales it (as headless runs draw
  // 1920x1080 into 1280x720).
  eng::DrawContext Canvas2D(int w = 1920, int h = 1080, int logicalW = 0, int logicalH = 0) {
    target.Make(w, h);
    surface = target.surface;
    renderer = target.renderer;
    if (logicalW > 0) SDL_RenderSetLogicalSize(renderer, logicalW, logicalH);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    eng::DrawContext ctx;
    ctx.renderer = renderer;
    ctx.width = logicalW > 0 ? logicalW : w;
    ctx.height = logicalW > 0 ? logicalH : h;
    return ctx;
  }
  // Pixel at (x, y), top-left origin, as 0xRRGGBB.
  uint32_t Pixel(int x, int y) const {
    SDL_RenderFlush(renderer);
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    const uint8_t* p = row + x * 4;
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }

  struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    void Make(int w, int h) {
      Free();
      surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
      renderer = SDL_CreateSoftwareRenderer(surface);
    }
    void Free() {
      if (renderer) {
        eng::Texture::ReleaseRenderer(renderer);
        SDL_DestroyRenderer(renderer);
      }
      if (surface) SDL_FreeSurface(surface);
      renderer = nullptr;
      surface = nullptr;
    }
    ~Target() { Free(); }
  };
  // Declared before the runtime so objects and their textures go before the renderer.
  Target target;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  eng::Runtime rt{eng::RuntimeOptions{}};
  eng::Object* canvasObj = nullptr;
  eng::Canvas* canvas = nullptr;
};
