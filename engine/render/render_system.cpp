#include "engine/render/render_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/tilemap.hpp"

namespace eng {

namespace {

bool Overlaps(const Rect& a, const Rect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

void Modulate(SDL_Texture* t, Color c) {
  SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
  SDL_SetTextureAlphaMod(t, Byte(c.a));
}

}  // namespace

RenderSystem::RenderSystem(Runtime& rt) : rt_(rt), reg_(std::make_shared<RenderRegistry>()) {
  items_.reserve(256);
}

RenderSystem::~RenderSystem() = default;

Vec2 RenderSystem::ScreenSizeOf(Runtime& rt) {
  if (auto* p = rt.platform()) {
    Vec2 s = p->ScreenSize();
    if (s.x > 0 && s.y > 0) return s;
  }
  return {1920, 1080};
}

Camera* RenderSystem::mainCamera() const {
  Camera* best = nullptr;
  for (Camera* c : reg_->cameras)
    if (!best || c->drawSeq_ < best->drawSeq_) best = c;
  return best;
}

std::shared_ptr<Sprite> RenderSystem::CachedResource(const std::string& path) const {
  auto it = resources_.find(path);
  return it == resources_.end() ? nullptr : it->second;
}

void RenderSystem::EndFrame() { UpdateVisibility(); }

void RenderSystem::UpdateVisibility() {
  Vec2 screen = ScreenSizeOf(rt_);
  views_.clear();
  for (Camera* c : reg_->cameras) views_.push_back(c->viewRect(screen));
  for (SpriteRenderer* r : reg_->sprites) {
    bool seen = false;
    if (r->sprite) {
      Rect b = r->bounds();
      for (const Rect& v : views_)
        if (Overlaps(b, v)) {
          seen = true;
          break;
        }
    }
    r->visible_ = seen;
  }
}

void RenderSystem::Draw(DrawContext& ctx) {
  SDL_Renderer* rr = ctx.renderer;
  if (!rr) return;
  Camera* cam = mainCamera();
  Color bg = cam ? cam->backgroundColor : Color::Black();
  SDL_SetRenderDrawBlendMode(rr, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(rr, Byte(bg.r), Byte(bg.g), Byte(bg.b), Byte(bg.a));
  SDL_RenderClear(rr);
  if (!cam) return;

  Vec2 screen{static_cast<float>(ctx.width), static_cast<float>(ctx.height)};
  Rect view = cam->viewRect(screen);
  float ppu = cam->PixelsPerUnit(screen.y);
  if (ppu <= 0) return;

  items_.clear();
  for (SpriteRenderer* r : reg_->sprites) {
    if (!r->sprite || !r->sprite->texture) continue;
    if (Overlaps(r->bounds(), view))
      items_.push_back({r->sortingOrder, r->transform().position().z, r->drawSeq_, r, false});
  }
  for (Tilemap* m : reg_->tilemaps)
    if (Overlaps(m->bounds(), view))
      items_.push_back({m->sortingOrder, m->transform().position().z, m->drawSeq_, m, true});
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    return a.seq < b.seq;
  });
  for (const Item& it : items_) {
    if (it.tiles)
      DrawTiles(ctx, *cam, *static_cast<Tilemap*>(it.c), view, ppu);
    else
      DrawSprite(ctx, *cam, *static_cast<SpriteRenderer*>(it.c), view, ppu);
  }
}

void RenderSystem::DrawSprite(DrawContext& ctx, const Camera& cam, SpriteRenderer& r, const Rect&, float ppu) {
  Sprite& s = *r.sprite;
  Color c = r.drawnColor();
  if (c.a <= 0) return;
  SDL_Texture* tex = s.texture->For(ctx.renderer);
  if (!tex) return;
  Modulate(tex, c);

  Vec3 sc = r.transform().lossyScale();
  Vec2 ws = r.drawnSize();
  float dw = ws.x * std::fabs(sc.x) * ppu, dh = ws.y * std::fabs(sc.y) * ppu;
  if (dw <= 0 || dh <= 0) return;
  // A negative scale mirrors like a flip; mirroring turns the pivot over with the picture.
  bool fx = r.flipX != (sc.x < 0), fy = r.flipY != (sc.y < 0);
  float pvx = fx ? 1 - s.pivot.x : s.pivot.x;
  float pvy = fy ? 1 - s.pivot.y : s.pivot.y;

  Vec2 screen{static_cast<float>(ctx.width), static_cast<float>(ctx.height)};
  Vec2 p = cam.WorldToScreenPoint(r.transform().position(), screen);
  float py = screen.y - p.y;  // SDL rows grow downwards
  SDL_FPoint centre{pvx * dw, (1 - pvy) * dh};
  SDL_FRect dst{p.x - centre.x, py - centre.y, dw, dh};
  SDL_Rect src{static_cast<int>(s.rect.x), static_cast<int>(s.rect.y), static_cast<int>(s.rect.w),
               static_cast<int>(s.rect.h)};
  int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
  // SDL turns clockwise on screen; the world turns counter-clockwise.
  SDL_RenderCopyExF(ctx.renderer, tex, &src, &dst, -r.transform().rotation(), &centre,
                    static_cast<SDL_RendererFlip>(flip));
}

void RenderSystem::DrawTiles(DrawContext& ctx, const Camera& cam, Tilemap& m, const Rect& view, float ppu) {
  Color c = m.color;
  if (c.a <= 0 || m.width() <= 0 || m.height() <= 0) return;
  Vec2 o = m.origin(), cs = m.cellSize();
  if (cs.x <= 0 || cs.y <= 0) return;
  int x0 = std::max(0, static_cast<int>(std::floor((view.x - o.x) / cs.x)));
  int x1 = std::min(m.width(), static_cast<int>(std::ceil((view.x + view.w - o.x) / cs.x)));
  int y0 = std::max(0, static_cast<int>(std::floor((view.y - o.y) / cs.y)));
  int y1 = std::min(m.height(), static_cast<int>(std::ceil((view.y + view.h - o.y) / cs.y)));

  Vec2 screen{static_cast<float>(ctx.width), static_cast<float>(ctx.height)};
  Vec2 base = cam.WorldToScreenPoint(Vec3{o.x, o.y, 0}, screen);
  const Tileset* lastSet = nullptr;
  SDL_Texture* tex = nullptr;
  for (int y = y0; y < y1; ++y) {
    // Cell edges rounded once, so neighbours share them and no seams open.
    int top = static_cast<int>(std::lround(screen.y - (base.y + (y + 1) * cs.y * ppu)));
    int bottom = static_cast<int>(std::lround(screen.y - (base.y + y * cs.y * ppu)));
    for (int x = x0; x < x1; ++x) {
      uint32_t raw = m.RawAt(x, y);
      int gid = static_cast<int>(raw & Tilemap::kIdMask);
      if (gid == 0) continue;
      const Tileset* ts = (lastSet && lastSet->Contains(gid)) ? lastSet : m.TilesetFor(gid);
      if (!ts || !ts->texture) continue;
      if (ts != lastSet) {
        lastSet = ts;
        tex = ts->texture->For(ctx.renderer);
        if (tex) Modulate(tex, c);
      }
      SDL_Rect src;
      if (!tex || !ts->SourceRect(gid, src)) continue;
      int left = static_cast<int>(std::lround(base.x + x * cs.x * ppu));
      int right = static_cast<int>(std::lround(base.x + (x + 1) * cs.x * ppu));
      SDL_Rect dst{left, top, right - left, bottom - top};
      bool h = raw & Tilemap::kFlipH, v = raw & Tilemap::kFlipV, d = raw & Tilemap::kFlipD;
      double angle = 0;
      if (d) {
        // The anti-diagonal flip is a quarter turn clockwise after a flip, with the
        // horizontal and vertical flags then swapping roles.
        angle = 90;
        bool fh = v, fv = !h;
        h = fh;
        v = fv;
      }
      int flip = (h ? SDL_FLIP_HORIZONTAL : 0) | (v ? SDL_FLIP_VERTICAL : 0);
      SDL_RenderCopyEx(ctx.renderer, tex, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
  }
}

}  // namespace eng
