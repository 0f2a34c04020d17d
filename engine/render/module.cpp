/*
 * Describes the render components and data assets to the type registry, pairing each registered
 * name with a member pointer, and adds the render system to a runtime. RegisterTypes only records
 * descriptions and creates no objects; Install does the per-runtime part.
 */
#include "engine/render/module.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/follow_camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/sprite_sheet.hpp"
#include "engine/render/tilemap.hpp"
#include "engine/render/tileset.hpp"

namespace eng::render {

void RegisterTypes(TypeRegistry& reg) {
  reg.Component<SpriteRenderer>("SpriteRenderer")
      .Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("materialColor", &SpriteRenderer::materialColor)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .Field("size", &SpriteRenderer::size);
  reg.Component<Camera>("Camera")
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("letterboxColor", &Camera::letterboxColor);
  // The velocity is left out: it is running state of the smoothing, starts at zero and is cleared
  // again by Snap.
  reg.Component<FollowCamera>("FollowCamera")
      .Field("target", &FollowCamera::target)
      .Field("offset", &FollowCamera::offset)
      .Field("smoothTime", &FollowCamera::smoothTime);
  // Registered names need not match the members: width, height and cellSize are bound to
  // gridWidth, gridHeight and tileSize. Renaming a member therefore leaves the registered name as
  // it is.
  reg.Component<Tilemap>("Tilemap")
      .Field("tilesets", &Tilemap::tilesets)
      .Field("firstgids", &Tilemap::firstgids)
      .Field("width", &Tilemap::gridWidth)
      .Field("height", &Tilemap::gridHeight)
      .Field("tiles", &Tilemap::tiles)
      .Field("cellSize", &Tilemap::tileSize)
      .Field("color", &Tilemap::color)
      .Field("sortingOrder", &Tilemap::sortingOrder);
  reg.DataAsset<Tileset>("Tileset")
      .Field("texture", &Tileset::texture)
      .Field("name", &Tileset::name)
      .Field("tileWidth", &Tileset::tileWidth)
      .Field("tileHeight", &Tileset::tileHeight)
      .Field("margin", &Tileset::margin)
      .Field("spacing", &Tileset::spacing)
      .Field("firstgid", &Tileset::firstgid)
      .Field("columns", &Tileset::columns)
      .Field("tileCount", &Tileset::tileCount);
  // Cut is handed over as a hook instead of being called here, since no loaded sheet exists yet at
  // registration.
  reg.DataAsset<SpriteSheet>("SpriteSheet")
      .Field("texture", &SpriteSheet::texture)
      .Field("cellWidth", &SpriteSheet::cellWidth)
      .Field("cellHeight", &SpriteSheet::cellHeight)
      .Field("pixelsPerUnit", &SpriteSheet::pixelsPerUnit)
      .Field("pivot", &SpriteSheet::pivot)
      .AfterLoad([](SpriteSheet& s) { s.Cut(); });
}

// Installing twice on one runtime keeps the first system, and with it the registry and the cached
// pictures it owns.
void Install(Runtime& rt) {
  if (!rt.Get<RenderSystem>()) rt.AddSystem<RenderSystem>(rt);
}

}  // namespace eng::render
