/*
 * Turns an address written in an animation file into a loaded asset by trying sources in a fixed
 * order. A file that exists on disk wins and its extension picks the loader; otherwise the request
 * passes to the fallback context, and then to the current runtime's resolver.
 */
#include "engine/anim/file_load_context.hpp"

#include "engine/anim/animation_clip.hpp"
#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/texture.hpp"

namespace eng {

namespace {
bool EndsWith(const std::string& s, const char* suffix) {
  std::string_view v(suffix);
  return s.size() >= v.size() && s.compare(s.size() - v.size(), v.size(), v) == 0;
}
}  // namespace

std::shared_ptr<Asset> FileLoadContext::ResolveAsset(const std::string& address, std::string& err) {
  // An address in "/game/anim/hero.json" such as "walk.json" is looked up as
  // "/game/anim/walk.json"; one starting with "/" is used unchanged.
  std::string local = address.empty() || address[0] == '/' ? address : files::Join(files::DirName(file), address);
  if (!address.empty() && files::Exists(local)) {
    std::shared_ptr<Asset> a;
    if (EndsWith(local, ".png") || EndsWith(local, ".svg")) {
      a = Texture::Load(local, &err);
    } else if (EndsWith(local, ".json")) {
      a = AnimationClip::FromFile(local, err);
    } else {
      // An existing file of another type fails here and is not passed on to the fallback.
      err = "\"" + address + "\" is neither a picture nor a clip file";
      return nullptr;
    }
    if (a) a->address = address;
    return a;
  }
  if (fallback_) return fallback_->ResolveAsset(address, err);
  if (auto* rt = Runtime::CurrentOrNull(); rt && rt->assetResolver) return rt->assetResolver(address, err);
  err = "asset \"" + address + "\" not found (no file " + local + ", no catalogue)";
  return nullptr;
}

}  // namespace eng
