/*
 * Builds a fixed scene whose pictures are all painted in memory, so it needs no image files.
 * Pattern paints grey marks on white textures, AddSprite puts them on new objects, and a local
 * helper fills tile layers from a sheet joined out of two patterns. Objects are created through
 * the runtime; the scene argument is not used.
 */
#include "engine/render/dev_scene.hpp"

#include "engine/core/runtime.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/tilemap.hpp"

namespace eng::render {

namespace {

// A white picture with a pattern in grey, so tints show colour and shape apart:
// 0 stripes, 1 checks, 2 a framed block.
std::shared_ptr<Texture> Pattern(int w, int h, int kind) {
  auto t = Texture::Solid(w, h, 255, 255, 255);
  SDL_Surface* s = t->surface();
  auto* px = static_cast<uint32_t*>(s->pixels);
  // Packed in the surface's own format, so the channel order does not matter; the writes below do
  // need 32-bit pixels.
  uint32_t grey = SDL_MapRGBA(s->format, 170, 170, 170, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Stripes run diagonally, 8 pixels wide: at x 3, y 4 the sum 7 / 8 is 0, even, so grey; at x
      // 5, y 4 it is 9 / 8 = 1, so white.
      bool mark = kind == 0   ? ((x + y) / 8) % 2 == 0
                  : kind == 1 ? ((x / 8) + (y / 8)) % 2 == 0
                              : (x < 3 || y < 3 || x >= w - 3 || y >= h - 3);
      // The pitch is in bytes and may exceed the row's width, so it is divided by 4 to step in
      // whole pixels.
      if (mark) px[y * (s->pitch / 4) + x] = grey;
    }
  return t;
}

SpriteRenderer* AddSprite(Runtime& rt, const char* name, std::shared_ptr<Texture> tex, Vec3 pos, Color c, int order) {
  Object* o = rt.CreateObject(name);
  o->transform().SetPosition(pos);
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = Sprite::Whole(std::move(tex));
  r->color = c;
  r->sortingOrder = order;
  return r;
}

}  // namespace

void BuildDevScene(Runtime& rt, Scene&) {
  Object* camObj = rt.CreateObject("Main Camera");
  camObj->transform().SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<Camera>();
  cam->backgroundColor = {0.10f, 0.12f, 0.18f, 1};

  const Color red{0.9f, 0.2f, 0.2f, 1}, blue{0.2f, 0.4f, 0.95f, 1};
  auto stripes = Pattern(100, 100, 0), checks = Pattern(100, 100, 1);
  AddSprite(rt, "RedBlock", stripes, {-6, 0, 0}, red, 0);
  AddSprite(rt, "BlueGhost", checks, {-4, 0, 0}, {blue.r, blue.g, blue.b, 0.4f}, 0);
  auto* tinted = AddSprite(rt, "TintedBlock", stripes, {-2, 0, 0}, Color::White(), 0);
  // The sprite's own colour stays white, so the tint seen comes from the material colour alone.
  tinted->SetMaterialColor({1.0f, 0.6f, 0.1f, 1});
  AddSprite(rt, "Turned", checks, {0.5f, 0.5f, 0}, {0.3f, 0.85f, 0.35f, 1}, 1)->transform().SetRotation(30);
  auto wedge = Pattern(150, 60, 2);
  auto* flipped = AddSprite(rt, "Flipped", wedge, {3.5f, 0, 0}, Color::White(), 2);
  // The pivot sits on the left edge, not the centre, so the flip is tried together with an
  // off-centre pivot.
  flipped->sprite->pivot = {0, 0.5f};
  flipped->flipX = true;
  // Two overlapping sprites: the higher sorting order lies on top.
  AddSprite(rt, "Under", Pattern(120, 120, 2), {6, 1, 0}, blue, 0);
  AddSprite(rt, "Over", Pattern(80, 80, 0), {6.5f, 0.5f, 0}, red, 3);

  // Tiles: 32 px cells, gid 1 a framed block, gid 2 checks.
  auto sheet = Texture::Solid(64, 32, 255, 255, 255);
  SDL_Rect left{0, 0, 32, 32}, right{32, 0, 32, 32};
  auto block = Pattern(32, 32, 2), check = Pattern(32, 32, 1);
  // Each pattern fills one 32-pixel half of the 64-pixel sheet, matching the cell size given to
  // the tileset.
  SDL_BlitSurface(block->surface(), nullptr, sheet->surface(), &left);
  SDL_BlitSurface(check->surface(), nullptr, sheet->surface(), &right);
  auto tiles = Tileset::Make(sheet, 32, 32);

  auto layer = [&](const char* name, Vec3 pos, int w, int h, uint32_t id, Color c) {
    Object* o = rt.CreateObject(name);
    o->transform().SetPosition(pos);
    auto* m = o->AddComponent<Tilemap>();
    m->tilesets.push_back(tiles);
    m->Resize(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) m->SetTile(x, y, id);
    m->color = c;
    // Below the sprites, whose orders run from 0 to 3.
    m->sortingOrder = -1;
    return m;
  };
  // Starts at the bottom-left corner of a 16:9 view of the default size: 5.4 * 16 / 9 = 9.6.
  layer("Ground", {-9.6f, -5.4f, 0}, 20, 2, 1, {0.6f, 0.6f, 0.65f, 1});
  layer("RedLayer", {-8, -2.4f, 0}, 6, 1, 1, red);
  layer("BlueLayer", {1, -2.4f, 0}, 6, 1, 2, {blue.r, blue.g, blue.b, 0.4f});
}

}  // namespace eng::render
