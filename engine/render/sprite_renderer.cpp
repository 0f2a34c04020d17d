/*
 * Keeps a sprite renderer listed for drawing while it is enabled, and works out its world bounds
 * and first visibility answer. OnEnable joins the registry and notes its culling pass count, which
 * FirstVisible compares later. The registry is held weakly, so a renderer may outlive it.
 */
#include "engine/render/sprite_renderer.hpp"

#include "engine/core/runtime.hpp"
#include "engine/render/render_registry.hpp"
#include "engine/render/render_system.hpp"

namespace eng {

SpriteRenderer::SpriteRenderer() : drawSeq_(RenderRegistry::NextSeq()) {}

SpriteRenderer::~SpriteRenderer() {
  if (auto r = reg_.lock()) RenderRegistry::Remove(r->sprites, this);
}

void SpriteRenderer::OnEnable() {
  if (auto* rs = runtime().Get<RenderSystem>()) {
    auto r = rs->registry();
    reg_ = r;
    RenderRegistry::Add(r->sprites, this);
    joinedAt_ = r->cullPasses;
  }
}

bool SpriteRenderer::FirstVisible() const {
  // Set before any return, so isVisible() reads visible_ directly from the next call on.
  asked_ = true;
  auto r = reg_.lock();
  // With no culling pass since enabling, the views are not consulted and visible_ keeps its value.
  if (!r || regIndex_ < 0 || joinedAt_ == r->cullPasses) return visible_;
  visible_ = RenderSystem::Seen(*this, r->views);
  return visible_;
}

void SpriteRenderer::OnDisable() {
  if (auto r = reg_.lock()) RenderRegistry::Remove(r->sprites, this);
  visible_ = false;
}

Vec2 SpriteRenderer::drawnSize() const {
  // Both sides must be positive: a size of (3, 0) falls back to the sprite's own size.
  if (size.x > 0 && size.y > 0) return size;
  return sprite ? sprite->worldSize() : Vec2{0, 0};
}

Rect SpriteRenderer::bounds() const {
  Vec2 ws = drawnSize();
  Vec2 pv = sprite ? sprite->pivot : Vec2{0.5f, 0.5f};
  const unsigned version = transform().version();
  BoundsCache& k = bounds_;
  // Size and pivot are compared besides the sprite's address, because a sprite can be edited in
  // place.
  if (k.valid && k.version == version && k.sprite == sprite.get() && k.size == ws && k.pivot == pv &&
      k.flipX == flipX && k.flipY == flipY)
    return k.rect;
  k = {true, version, sprite.get(), ws, pv, flipX, flipY, {}};
  k.rect = WorldBounds(ws, pv);
  return k.rect;
}

Rect SpriteRenderer::WorldBounds(Vec2 ws, Vec2 pv) const {
  Vec3 pos = transform().position();
  Vec3 sc = transform().lossyScale();
  const Vec2 cs = transform().rotationCosSin();
  const float c = cs.x, s = cs.y;
  float xs[2] = {-pv.x * ws.x, (1 - pv.x) * ws.x};
  float ys[2] = {-pv.y * ws.y, (1 - pv.y) * ws.y};
  if (c == 1 && s == 0) {
    // unrotated (nearly every sprite): the same sums as below, without the corner loop
    const float x0 = (flipX ? -xs[0] : xs[0]) * sc.x, x1 = (flipX ? -xs[1] : xs[1]) * sc.x;
    const float y0 = (flipY ? -ys[0] : ys[0]) * sc.y, y1 = (flipY ? -ys[1] : ys[1]) * sc.y;
    // A flip or negative scale swaps the edges, hence min and max: width 2 with pivot 0.25 spans
    // -0.5 to 1.5, flipped -1.5 to 0.5.
    const float minX = pos.x + std::min(x0, x1), maxX = pos.x + std::max(x0, x1);
    const float minY = pos.y + std::min(y0, y1), maxY = pos.y + std::max(y0, y1);
    return {minX, minY, maxX - minX, maxY - minY};
  }
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (float lx : xs)
    for (float ly : ys) {
      float x = (flipX ? -lx : lx) * sc.x, y = (flipY ? -ly : ly) * sc.y;
      // Scale and flip come before the rotation; at 90 degrees (c = 0, s = 1) a 2 x 1 box becomes
      // 1 wide and 2 high.
      float wx = pos.x + c * x - s * y, wy = pos.y + s * x + c * y;
      minX = std::min(minX, wx);
      maxX = std::max(maxX, wx);
      minY = std::min(minY, wy);
      maxY = std::max(maxY, wy);
    }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
