#pragma once
// Draws a sprite at its object's transform. The drawn colour is color * materialColor
// ("_Color" of the material, a per-object tint); alpha blends with what is below.
#include <cstdint>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/render/sprite.hpp"

namespace eng {

struct RenderRegistry;

class SpriteRenderer final : public Component {
 public:
  SpriteRenderer();
  ~SpriteRenderer() override;

  std::shared_ptr<Sprite> sprite;  // none: nothing drawn
  Color color = Color::White();
  Color materialColor = Color::White();  // "_Color"
  // Lower draws first. Ties: larger z (farther from the camera) first, then creation order.
  int sortingOrder = 0;
  bool flipX = false, flipY = false;
  // Size in world units when drawn as a tiled/sliced box (0: the sprite's own size).
  // The picture is stretched to it.
  Vec2 size{0, 0};

  // Drawn colour and "_Color" access as the game code names it.
  void SetMaterialColor(Color c) { materialColor = c; }
  Color GetMaterialColor() const { return materialColor; }
  Color drawnColor() const { return color * materialColor; }
  // Size in world units before the transform's scale.
  Vec2 drawnSize() const;
  // World-space bounds of the drawn picture (axis aligned, rotation included).
  Rect bounds() const;
  // Seen by any camera at the end of the last frame (false until a frame has ended since
  // it was enabled). Only renderers that have been asked are culled each frame: the
  // first question is answered from the last frame's cameras and the renderer's bounds
  // as they are now.
  bool isVisible() const { return asked_ ? visible_ : FirstVisible(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  friend struct RenderRegistry;
  Rect WorldBounds(Vec2 size, Vec2 pivot) const;
  bool FirstVisible() const;
  mutable bool visible_ = false;
  mutable bool asked_ = false;  // culled every frame from now on
  uint64_t joinedAt_ = 0;       // culling passes run before it was last enabled
  int regIndex_ = -1;
  uint64_t drawSeq_;
  std::weak_ptr<RenderRegistry> reg_;
  // bounds() of the last call and what it depended on (culling asks every frame; most
  // sprites do not move)
  struct BoundsCache {
    bool valid = false;
    unsigned version = 0;
    const Sprite* sprite = nullptr;
    Vec2 size, pivot;
    bool flipX = false, flipY = false;
    Rect rect;
  };
  mutable BoundsCache bounds_;
};

}  // namespace eng
