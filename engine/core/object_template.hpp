#pragma once
// A tree of objects with components and their authored field values: what a template
// file (or a Tiled map) becomes, and what Runtime::Instantiate copies into the scene.
// Field values stay JSON here; they were checked when the template was loaded.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/math.hpp"

namespace eng {

struct TypeInfo;

struct ComponentTemplate {
  const TypeInfo* type = nullptr;
  nlohmann::json fields = nlohmann::json::object();
  bool enabled = true;
  std::string pointer;  // JSON pointer in the source file, for messages
};

struct ObjectTemplate {
  std::string id;  // optional, unique in its file: target of {"ref": id}
  std::string name = "Object";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{};
  float rotation = 0;  // degrees
  Vec3 scale{1, 1, 1};
  std::vector<ComponentTemplate> components;
  std::vector<ObjectTemplate> children;
  std::string pointer;
};

// A loadable template asset (a prefab): one root.
class Prefab : public Asset {
 public:
  ObjectTemplate root;
  std::string file;  // source, for messages
  // Assets the template's fields refer to, kept alive with it.
  std::vector<std::shared_ptr<Asset>> deps;
};

}  // namespace eng
