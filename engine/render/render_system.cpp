/*
 * Turns the registered sprites and tilemaps into one sorted list per frame and draws it through
 * the main camera. Draw culls against the camera's view, sorts, paints bars and background where
 * needed, then passes sprites to DrawSprite and maps to DrawTiles, which both end in DrawTarget.
 * Place holds the world-to-screen arithmetic for sprites. Apart from drawing, EndFrame refreshes
 * the view rects and visibility flags, and OnSceneLoaded prepares scaled copies ahead of the first
 * draw.
 */
#include "engine/render/render_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/logical_screen.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/draw_target.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/tilemap.hpp"

namespace eng {

namespace {

// Copies not drawn for this many frames (5 s at 60 Hz) give their memory back; the
// check runs once a second.
constexpr uint64_t kCopyKeepFrames = 300;
constexpr uint64_t kCopySweepFrames = 60;

// Touching edges count as overlapping: spans 0 to 2 and 2 to 4 meet at 2, so a picture right at
// the view's border is kept.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// Clamps before scaling, so an out-of-range colour does not wrap in the cast; 0.5 gives 127.5 and
// rounds to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace

RenderSystem::RenderSystem(Runtime& rt) : rt_(rt), reg_(std::make_shared<RenderRegistry>()) { items_.reserve(256); }

RenderSystem::~RenderSystem() = default;

// A platform that reports a zero or negative size is treated like no platform at all.
Vec2 RenderSystem::ScreenSizeOf(Runtime& rt) {
  if (auto* p = rt.platform()) {
    Vec2 s = p->ScreenSize();
    if (s.x > 0 && s.y > 0) return s;
  }
  return kLogicalSize;
}

// Scans for the lowest sequence number because the list is not in creation order: Remove moves the
// last entry into the gap. Null when no camera is registered.
Camera* RenderSystem::mainCamera() const {
  Camera* best = nullptr;
  for (Camera* c : reg_->cameras)
    if (!best || c->drawSeq_ < best->drawSeq_) best = c;
  return best;
}

// Uses find because operator[] would add an empty entry for each path that misses.
std::shared_ptr<Sprite> RenderSystem::CachedResource(const std::string& path) const {
  auto it = resources_.find(path);
  return it == resources_.end() ? nullptr : it->second;
}

void RenderSystem::EndFrame() { UpdateVisibility(); }

// The views are rebuilt before any renderer is tested against them, and the pass count advances
// with them. With no camera the views are empty and Seen returns false.
void RenderSystem::UpdateVisibility() {
  Vec2 screen = ScreenSizeOf(rt_);
  reg_->views.clear();
  for (Camera* c : reg_->cameras) reg_->views.push_back(c->viewRect(screen));
  ++reg_->cullPasses;
  for (SpriteRenderer* r : reg_->sprites)
    if (r->asked_) r->visible_ = Seen(*r, reg_->views);
}

bool RenderSystem::Seen(const SpriteRenderer& r, const std::vector<Rect>& views) {
  if (!r.sprite) return false;
  const Rect b = r.bounds();
  for (const Rect& v : views)
    if (Overlaps(b, v)) return true;
  return false;
}

void RenderSystem::Draw(DrawContext& ctx) {
  SDL_Renderer* rr = ctx.renderer;
  if (!rr) return;
  DrawTarget::NextFrame();
  // Runs on every 60th frame. The second test keeps the unsigned subtraction from wrapping early
  // on: the first sweep comes at frame 360 and passes 60 as the limit.
  if (DrawTarget::frame() % kCopySweepFrames == 0 && DrawTarget::frame() > kCopyKeepFrames)
    Texture::DropCopiesUnusedSince(DrawTarget::frame() - kCopyKeepFrames);
  Camera* cam = mainCamera();
  const DrawTarget target(rr);
  Vec2 screen{static_cast<float>(ctx.width), static_cast<float>(ctx.height)};
  // Without a camera ppu stays 0, so the list stays empty and the frame is only cleared to black.
  float ppu = cam ? cam->PixelsPerUnit(screen.y) : 0;
  Rect view = cam ? cam->viewRect(screen) : Rect{};
  ctx.worldView = view;

  items_.clear();
  if (cam && ppu > 0) {
    for (SpriteRenderer* r : reg_->sprites) {
      if (!r->sprite || !r->sprite->texture) continue;
      if (Overlaps(r->bounds(), view))
        items_.push_back({r->sortingOrder, r->transform().position().z, r->drawSeq_, r, false});
    }
    for (Tilemap* m : reg_->tilemaps)
      if (Overlaps(m->bounds(), view))
        items_.push_back({m->sortingOrder, m->transform().position().z, m->drawSeq_, m, true});
    // The sequence number settles the last ties. Without it, pictures of equal order and z could
    // swap between frames, as std::sort is not stable and Remove reorders the lists.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
      if (a.order != b.order) return a.order < b.order;
      if (a.z != b.z) return a.z > b.z;
      return a.seq < b.seq;
    });
  }

  // A software renderer fills a 720p frame in ~0.15 ms: not worth it under an opaque
  // picture that covers the whole screen (the sky).
  Placed first;
  // The list is filled only when there is a camera, so the emptiness test must come before *cam is
  // used. Only the first item matters, as it lies under the others; a turned, translucent or
  // smaller picture would leave old pixels showing where the clear was skipped.
  const bool covered = target.software() && !items_.empty() && !items_[0].tiles &&
                       Place(ctx, *cam, *static_cast<SpriteRenderer*>(items_[0].c), ppu, first) && first.turn == 0 &&
                       first.color.a >= 1 && first.dst.x <= 0 && first.dst.y <= 0 &&
                       first.dst.x + first.dst.w >= screen.x && first.dst.y + first.dst.h >= screen.y &&
                       static_cast<SpriteRenderer*>(items_[0].c)->sprite->texture->opaque();
  // A screen of another shape than 16:9 shows bars beside the logical screen: they take
  // the scene's own dark colour, never the sky's background.
  int outW = 0, outH = 0;
  float scaleX = 1, scaleY = 1;
  SDL_Rect port{};
  SDL_GetRendererOutputSize(rr, &outW, &outH);
  SDL_RenderGetScale(rr, &scaleX, &scaleY);
  SDL_RenderGetViewport(rr, &port);
  // The viewport is in logical units, the output in pixels: 1080 units at scale 2/3 cover 720
  // rows, so an 800-row output has bars. The half pixel absorbs rounding in the scale.
  const bool bars = static_cast<float>(port.w) * scaleX < static_cast<float>(outW) - 0.5f ||
                    static_cast<float>(port.h) * scaleY < static_cast<float>(outH) - 0.5f;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetRenderDrawBlendMode(rr, &blend);
  SDL_SetRenderDrawBlendMode(rr, SDL_BLENDMODE_NONE);
  // SDL_RenderClear ignores the viewport and so reaches the bars. The background must then be a
  // filled rectangle the size of the logical screen, or it would paint over them. A letterbox
  // alpha of 0 selects the background colour instead.
  if (bars) {
    Color bar = cam ? (cam->letterboxColor.a > 0 ? cam->letterboxColor : cam->backgroundColor) : Color::Black();
    SDL_SetRenderDrawColor(rr, Byte(bar.r), Byte(bar.g), Byte(bar.b), 255);
    SDL_RenderClear(rr);
  }
  if (!covered) {
    Color bg = cam ? cam->backgroundColor : Color::Black();
    SDL_SetRenderDrawColor(rr, Byte(bg.r), Byte(bg.g), Byte(bg.b), Byte(bg.a));
    if (bars) {
      const SDL_Rect all{0, 0, ctx.width, ctx.height};
      SDL_RenderFillRect(rr, &all);
    } else {
      SDL_RenderClear(rr);
    }
  }
  if (!bars && covered) SDL_SetRenderDrawBlendMode(rr, blend);
  for (const Item& it : items_) {
    if (it.tiles) DrawTiles(ctx, target, *cam, *static_cast<Tilemap*>(it.c), view, ppu);
    else DrawSprite(ctx, target, *cam, *static_cast<SpriteRenderer*>(it.c), ppu);
  }
}

// Returns false when nothing would show, at zero alpha or zero size; out is then only partly
// written and must not be used. The renderer must have a sprite.
bool RenderSystem::Place(const DrawContext& ctx, const Camera& cam, const SpriteRenderer& r, float ppu,
                         Placed& out) const {
  const Sprite& s = *r.sprite;
  out.color = r.drawnColor();
  if (out.color.a <= 0) return false;
  Vec3 sc = r.transform().lossyScale();
  Vec2 ws = r.drawnSize();
  float dw = ws.x * std::fabs(sc.x) * ppu, dh = ws.y * std::fabs(sc.y) * ppu;
  if (dw <= 0 || dh <= 0) return false;
  // A negative scale mirrors like a flip; mirroring turns the pivot over with the picture.
  out.flips = Flips{r.flipX != (sc.x < 0), r.flipY != (sc.y < 0), false};
  float pvx = out.flips.h ? 1 - s.pivot.x : s.pivot.x;
  float pvy = out.flips.v ? 1 - s.pivot.y : s.pivot.y;

  Vec2 screen{static_cast<float>(ctx.width), static_cast<float>(ctx.height)};
  // bodies moved by physics are drawn between their last two steps
  Vec2 p = cam.WorldToScreenPoint(r.transform().drawnPosition(), screen);
  float py = screen.y - p.y;  // SDL rows grow downwards
  // The pivot counts up from the bottom, SDL's centre down from the top: pivot (0.5, 0) on a 100
  // by 200 picture gives (50, 200), so the picture stands on the object's point and turns about
  // it.
  out.centre = {pvx * dw, (1 - pvy) * dh};
  out.dst = {p.x - out.centre.x, py - out.centre.y, dw, dh};
  // SDL turns clockwise on screen; the world turns counter-clockwise.
  out.turn = -r.transform().rotation();
  return true;
}

void RenderSystem::DrawSprite(DrawContext& ctx, const DrawTarget& target, const Camera& cam, SpriteRenderer& r,
                              float ppu) {
  Placed at;
  if (!Place(ctx, cam, r, ppu, at)) return;
  const Sprite& s = *r.sprite;
  SDL_Rect src{static_cast<int>(s.rect.x), static_cast<int>(s.rect.y), static_cast<int>(s.rect.w),
               static_cast<int>(s.rect.h)};
  target.Draw(*s.texture, src, at.dst, at.color, at.flips, at.turn, &at.centre);
}

void RenderSystem::DrawTiles(DrawContext& ctx, const DrawTarget& target, const Camera& cam, Tilemap& m,
                             const Rect& view, float ppu) {
  Color c = m.color;
  if (c.a <= 0 || m.width() <= 0 || m.height() <= 0) return;
  Vec2 o = m.origin(), cs = m.cellSize();
  if (cs.x <= 0 || cs.y <= 0) return;
  // Limits the loops to cells in view: with unit cells from origin 0, a view from 2.3 to 7.3 gives
  // 2 and 8, so columns 2 to 7. A map outside the view gets an empty range.
  int x0 = std::max(0, static_cast<int>(std::floor((view.x - o.x) / cs.x)));
  int x1 = std::min(m.width(), static_cast<int>(std::ceil((view.x + view.w - o.x) / cs.x)));
  int y0 = std::max(0, static_cast<int>(std::floor((view.y - o.y) / cs.y)));
  int y1 = std::min(m.height(), static_cast<int>(std::ceil((view.y + view.h - o.y) / cs.y)));

  Vec2 screen{static_cast<float>(ctx.width), static_cast<float>(ctx.height)};
  Vec2 base = cam.WorldToScreenPoint(Vec3{o.x, o.y, 0}, screen);
  const Tileset* lastSet = nullptr;
  for (int y = y0; y < y1; ++y) {
    // Neighbours compute a shared edge from the same expression, so they meet exactly.
    const float top = screen.y - (base.y + static_cast<float>(y + 1) * cs.y * ppu);
    const float bottom = screen.y - (base.y + static_cast<float>(y) * cs.y * ppu);
    for (int x = x0; x < x1; ++x) {
      uint32_t raw = m.RawAt(x, y);
      // The flip bits share the word with the id and must be masked off before any tileset lookup;
      // id 0 is an empty cell.
      int gid = static_cast<int>(raw & Tilemap::kIdMask);
      if (gid == 0) continue;
      // Tries the previous tile's set first, so a run of tiles from one set skips the search.
      const Tileset* ts = (lastSet && lastSet->Contains(gid)) ? lastSet : m.TilesetFor(gid);
      if (!ts || !ts->texture) continue;
      lastSet = ts;
      SDL_Rect src;
      if (!ts->SourceRect(gid, src)) continue;
      const float left = base.x + static_cast<float>(x) * cs.x * ppu;
      const float right = base.x + static_cast<float>(x + 1) * cs.x * ppu;
      const Flips f{(raw & Tilemap::kFlipH) != 0, (raw & Tilemap::kFlipV) != 0, (raw & Tilemap::kFlipD) != 0};
      target.DrawCell(*ts->texture, src, left, top, right, bottom, c, f);
    }
  }
}

void RenderSystem::OnSceneLoaded(Scene&) {
  Platform* platform = rt_.platform();
  DrawContext ctx;
  if (!platform || !platform->preparesPictures() || !platform->PrepareTarget(ctx) || !ctx.renderer) return;
  const DrawTarget target(ctx.renderer);
  Camera* cam = mainCamera();
  if (!target.software() || !cam) return;
  const float ppu = cam->PixelsPerUnit(static_cast<float>(ctx.height));
  if (ppu <= 0) return;
  std::vector<Texture*> prepared;
  for (SpriteRenderer* r : rt_.FindObjectsOfType<SpriteRenderer>(true)) {
    if (!r->sprite || !r->sprite->texture) continue;
    const Sprite& s = *r->sprite;
    const Vec3 sc = r->transform().lossyScale();
    const Vec2 ws = r->drawnSize();
    // Uses the same size formula as Place. If the two drift apart, the copies made here no longer
    // fit what Draw asks for.
    const SDL_FRect dst{0, 0, ws.x * std::fabs(sc.x) * ppu, ws.y * std::fabs(sc.y) * ppu};
    const SDL_Rect src{static_cast<int>(s.rect.x), static_cast<int>(s.rect.y), static_cast<int>(s.rect.w),
                       static_cast<int>(s.rect.h)};
    target.Prepare(*s.texture, src, dst, Flips{r->flipX != (sc.x < 0), r->flipY != (sc.y < 0), false},
                   r->transform().rotation());
    prepared.push_back(s.texture.get());
  }
  // Waits until all sprites are prepared: several can share one texture, and a later one may still
  // need its pixels.
  for (Texture* t : prepared) t->ReleasePixelsIfLarge();
}

}  // namespace eng
