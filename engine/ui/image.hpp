#pragma once
// A picture (or, without a sprite, a plain colour rectangle) filling its element's rect.
// overrideSprite, when set, is drawn instead of sprite (the pause menu swaps backgrounds).
#include <memory>

#include "engine/render/sprite.hpp"
#include "engine/ui/graphic.hpp"

namespace eng {

class TypeRegistry;

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  std::shared_ptr<Sprite> overrideSprite;
  // Fit the sprite inside the rect keeping its width:height, centred.
  bool preserveAspect = false;

  const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
  void DrawGraphic(SDL_Renderer* r, const SDL_FRect& dst, float scale, Vec2 zoom) override;
  void PrepareGraphic(SDL_Renderer* r, const SDL_FRect& dst) override;
  void AfterPrepare() override;

  static void Register(TypeRegistry& reg);

 private:
  // The part of the sprite's picture drawn and where it lands inside the element's dst.
  void Fit(const Sprite& sp, const SDL_FRect& in, Vec2 zoom, SDL_Rect& src, SDL_FRect& dst) const;
};

}  // namespace eng
