#pragma once
// Draws the world through the main camera: clear with its background colour, then every
// enabled sprite renderer and tile layer of active objects in sorting order (ties: larger
// z first, then creation order), alpha blended and colour modulated through DrawTarget
// (on a software renderer: copies made at the drawn pixel size). Also keeps each sprite
// renderer's visibility to the cameras up to date every frame, drawn or not, and caches
// the built-in resource pictures.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/system.hpp"
#include "engine/render/draw_target.hpp"
#include "engine/render/render_registry.hpp"

namespace eng {

class Camera;
class Component;
class SpriteRenderer;
class Runtime;
class Sprite;

class RenderSystem : public System {
 public:
  explicit RenderSystem(Runtime& rt);
  ~RenderSystem() override;

  void Draw(DrawContext& ctx) override;
  int drawOrder() const override { return 0; }
  // Visibility after the late per-frame calls moved cameras and objects.
  void EndFrame() override;
  // On a runtime that draws every frame with the software renderer: the pictures of the
  // scene's sprite renderers, active or not, made ready at their drawn size (and large
  // ones' decoded pixels freed), so the scene's first frames only blit.
  void OnSceneLoaded(Scene& s) override;

  Camera* mainCamera() const;
  const std::vector<Camera*>& cameras() const { return reg_->cameras; }
  const std::shared_ptr<RenderRegistry>& registry() const { return reg_; }
  // The culling pass: keep the cameras' view rects and recompute isVisible() of the
  // enabled sprite renderers that have been asked (the rest answer from the kept rects
  // when first asked). Headless, ~90 renderers of a level move with the camera every
  // frame and nobody asks about them.
  void UpdateVisibility();
  // Whether a camera with one of these view rects sees the renderer's picture.
  static bool Seen(const SpriteRenderer& r, const std::vector<Rect>& views);

  // Screen size in pixels: the platform's, or 1920x1080 when there is none.
  static Vec2 ScreenSizeOf(Runtime& rt);

  // Built-in resource pictures by path, kept for the runtime's life.
  std::shared_ptr<Sprite> CachedResource(const std::string& path) const;
  void CacheResource(const std::string& path, std::shared_ptr<Sprite> s) { resources_[path] = std::move(s); }

 private:
  struct Item {
    int order;
    float z;
    uint64_t seq;
    Component* c;
    bool tiles;
  };
  // Where a sprite lands: logical units from the top-left, turn in degrees clockwise.
  struct Placed {
    SDL_FRect dst{};
    SDL_FPoint centre{};
    Flips flips;
    double turn = 0;
    Color color;
  };
  bool Place(const DrawContext& ctx, const Camera& cam, const SpriteRenderer& r, float ppu, Placed& out) const;
  void DrawSprite(DrawContext& ctx, const DrawTarget& target, const Camera& cam, SpriteRenderer& r, float ppu);
  void DrawTiles(DrawContext& ctx, const DrawTarget& target, const Camera& cam, class Tilemap& m, const Rect& view,
                 float ppu);

  Runtime& rt_;
  std::shared_ptr<RenderRegistry> reg_;
  std::vector<Item> items_;  // reused each drawn frame
  std::unordered_map<std::string, std::shared_ptr<Sprite>> resources_;
};

}  // namespace eng
