/*
 * Finds picture files under the content directory's resources folder and loads them as textures or
 * whole-picture sprites. LoadSprite asks the render system's cache first, then goes through
 * LoadTexture and Locate, and stores what it made.
 */
#include "engine/render/resources.hpp"

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite.hpp"

namespace eng {

namespace {
const char* const kExtensions[] = {".png", ".svg"};

std::string Base(Runtime& rt, const std::string& path) {
  return files::Join(files::Join(rt.contentDir(), "resources"), path);
}
}  // namespace

std::string Resources::Locate(Runtime& rt, const std::string& path) {
  std::string base = Base(rt, path);
  // The order decides: with both files present, .png wins over .svg. A path such as "ui/icon.png"
  // fails here first, as "icon.png.png" does not exist, and is matched as written below.
  for (const char* ext : kExtensions)
    if (files::Exists(base + ext)) return base + ext;
  // A path that names its extension itself.
  if (files::Exists(base) && base.find('.', base.find_last_of('/') + 1) != std::string::npos) return base;
  return {};
}

std::shared_ptr<Texture> Resources::LoadTexture(Runtime& rt, const std::string& path) {
  std::string file = Locate(rt, path);
  if (file.empty()) {
    rt.log().Error("Resources: no picture for \"" + path + "\" (looked for " + Base(rt, path) + ".png and .svg)");
    return nullptr;
  }
  std::string err;
  auto tex = Texture::Load(file, &err);
  if (!tex) {
    rt.log().Error("Resources: \"" + path + "\": " + err);
    return nullptr;
  }
  tex->address = path;
  return tex;
}

// Failures are not cached, so each call for a lacking picture searches and logs again. Without a
// render system every successful call builds a new sprite.
std::shared_ptr<Sprite> Resources::LoadSprite(Runtime& rt, const std::string& path) {
  auto* rs = rt.Get<RenderSystem>();
  if (rs)
    if (auto s = rs->CachedResource(path)) return s;
  auto tex = LoadTexture(rt, path);
  if (!tex) return nullptr;
  auto s = Sprite::Whole(tex);
  s->address = path;
  if (rs) rs->CacheResource(path, s);
  return s;
}

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path) { return LoadSprite(Runtime::Current(), path); }

}  // namespace eng
