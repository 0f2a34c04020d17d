/*
 * Loads a scene file in two stages: Read parses and validates everything up front, and Prepare
 * wraps the result in a builder that creates the objects later. A bad file therefore fails before
 * any object of it is made. The builder shares ownership of the parsed data, including the
 * resolved assets, which keeps them loaded for as long as it exists. Setting handlers are looked
 * up when the builder runs, so one registered after Prepare still applies.
 */
#include "engine/assets/scene_file_loader.hpp"

#include <unordered_map>

#include "engine/assets/template_reader.hpp"
#include "engine/assets/template_validator.hpp"
#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/scene.hpp"

namespace eng {

namespace {
std::unordered_map<std::string, SceneFileLoader::SettingHandler>& Settings() {
  static std::unordered_map<std::string, SceneFileLoader::SettingHandler> s;
  return s;
}

// Collects the assets resolved while checking, so they stay loaded until the build.
class KeepingContext : public LoadContext {
 public:
  // Holds references only, so it must not outlive the inner context or the list.
  KeepingContext(LoadContext& inner, std::vector<std::shared_ptr<Asset>>& deps) : inner_(inner), deps_(deps) {}
  Object* ResolveObject(const std::string& ref) override { return inner_.ResolveObject(ref); }
  std::shared_ptr<Asset> ResolveAsset(const std::string& address, std::string& err) override {
    auto a = inner_.ResolveAsset(address, err);
    if (a) deps_.push_back(a);
    return a;
  }

 private:
  LoadContext& inner_;
  std::vector<std::shared_ptr<Asset>>& deps_;
};
}  // namespace

void SceneFileLoader::OnSetting(const std::string& key, SettingHandler fn) { Settings()[key] = std::move(fn); }

bool SceneFileLoader::Read(Runtime& rt, const std::string& path, LoadContext& assets, Parsed& out, std::string& err) {
  // The path is tried as given, then a relative one under the content folder. Messages keep the
  // caller's spelling, not the joined path.
  std::string real = path;
  if (!files::Exists(real) && !rt.contentDir().empty() && !path.empty() && path[0] != '/')
    real = files::Join(rt.contentDir(), path);
  std::string why;
  auto text = files::Read(real, &why);
  if (!text) {
    err = path + ": cannot read the file" + (why.empty() ? "" : ": " + why);
    return false;
  }
  nlohmann::json j;
  if (!TemplateReader::ParseText(*text, path, j, err)) return false;
  KeepingContext keep(assets, out.deps);
  keep.file = path;
  auto find = [&keep](const std::string& address, std::string& why) -> std::shared_ptr<const Prefab> {
    auto a = keep.ResolveAsset(address, why);
    auto p = std::dynamic_pointer_cast<const Prefab>(a);
    // When nothing was loaded, `why` already has the reason from ResolveAsset; only an asset of
    // another class needs its own text.
    if (a && !p) why = "it is not a template";
    return p;
  };
  if (!TemplateReader::ReadScene(j, path, out.roots, out.settings, err, find)) return false;
  std::vector<const ObjectTemplate*> roots;
  for (auto& r : out.roots) roots.push_back(&r);
  return TemplateValidator::Validate(rt, roots, keep, path, err);
}

SceneManager::Builder SceneFileLoader::Prepare(Runtime& rt, const std::string& path, LoadContext& assets,
                                               std::string& err) {
  auto parsed = std::make_shared<Parsed>();
  if (!Read(rt, path, assets, *parsed, err)) return nullptr;
  return [parsed, path](Runtime& r, Scene& scene) {
    r.BeginBatch();
    r.InstantiateMany(parsed->roots);
    r.EndBatch();
    // Settings come after the batch is closed, so handlers run when the roots have already been
    // instantiated.
    for (auto it = parsed->settings.begin(); it != parsed->settings.end(); ++it) {
      const std::string where = path + ": /settings/" + TemplateReader::EscapePointer(it.key());
      auto h = Settings().find(it.key());
      if (h == Settings().end()) {
        // A name starting with '_' only silences this warning; if a handler is registered for it,
        // that handler runs.
        if (!it.key().empty() && it.key()[0] != '_') r.log().Warning(where + ": no module handles this setting");
        continue;
      }
      std::string why = h->second(r, scene, *it);
      // A setting that fails is logged and the loop goes on, so the remaining settings are still
      // applied.
      if (!why.empty()) r.log().Error(where + ": " + why);
    }
  };
}

}  // namespace eng
