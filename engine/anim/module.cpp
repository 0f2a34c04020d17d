/*
 * Connects the animation types to the engine: it registers the component's fields, adds the system
 * to a runtime and loads controllers and clips for the catalogue. Both loaders share one template
 * that parses the file, resolves its references and supplies a default name.
 */
#include "engine/anim/module.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/file_load_context.hpp"
#include "engine/anim/json_reader.hpp"
#include "engine/core/files.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"

namespace eng::anim {

void RegisterTypes(TypeRegistry& reg) {
  // Makes a repeated call harmless: an Animator already known to the registry is not registered
  // twice.
  if (reg.Find(typeid(Animator))) return;
  reg.Component<Animator>("Animator")
      .Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("updateMode", &Animator::updateMode);
}

void Install(Runtime& rt) {
  if (!rt.Get<AnimationSystem>()) rt.AddSystem<AnimationSystem>(rt);
}

namespace {
// Files next to this one first, then the catalogue's context; messages name this file.
template <class T>
std::shared_ptr<Asset> LoadWith(const std::string& path, LoadContext& ctx, std::string& err) {
  auto j = JsonReader::ParseFile(path, err);
  if (!j) return nullptr;
  // This context lives only for the FromJson call and borrows ctx as its fallback.
  FileLoadContext local(path, &ctx);
  auto a = T::FromJson(*j, local, err);
  // A file without a name of its own takes one from its path, so a loaded asset can still be told
  // apart.
  if (a && a->name.empty()) a->name = files::BaseName(path);
  return a;
}
}  // namespace

std::shared_ptr<Asset> LoadController(const std::string& path, LoadContext& ctx, std::string& err) {
  return LoadWith<AnimatorController>(path, ctx, err);
}

std::shared_ptr<Asset> LoadClip(const std::string& path, LoadContext& ctx, std::string& err) {
  return LoadWith<AnimationClip>(path, ctx, err);
}

}  // namespace eng::anim
