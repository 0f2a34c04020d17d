#pragma once
// Loads a ".scene" file: the whole file is read and checked before the scene manager
// replaces the active scene, and the returned builder then makes every object in one
// batch, so a bad file leaves the running scene untouched.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_manager.hpp"

namespace eng {

class Runtime;
class Scene;

class SceneFileLoader {
 public:
  // A scene setting ("settings": {"background": "#203040"}) applied after the objects
  // are made; returns "" or the reason the value is bad. Registered by the module that
  // owns the setting; an unknown key is logged as a warning.
  using SettingHandler = std::function<std::string(Runtime&, Scene&, const nlohmann::json& value)>;
  static void OnSetting(const std::string& key, SettingHandler fn);

  struct Parsed {
    std::vector<ObjectTemplate> roots;
    nlohmann::json settings;
    std::vector<std::shared_ptr<Asset>> deps;  // assets the fields refer to
  };
  // Read and check only (no objects made). A relative path that does not exist as given
  // is looked up under the content folder.
  static bool Read(Runtime& rt, const std::string& path, LoadContext& assets, Parsed& out, std::string& err);
  // Read and check; the builder makes the objects (then applies the settings) in the
  // active scene. nullptr and err when the file is bad.
  static SceneManager::Builder Prepare(Runtime& rt, const std::string& path, LoadContext& assets, std::string& err);
};

}  // namespace eng
