#pragma once
// Reads object trees (scene files and template files, see FORMAT.md) from JSON into
// ObjectTemplates. Checks the structure and the component class names; field values
// are checked afterwards by TemplateValidator. Errors read "file: /json/pointer: reason".
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace eng {

class Prefab;
struct ObjectTemplate;

class TemplateReader {
 public:
  // Finds the template of a {"prefab": "address"} instance; nullptr and a reason if none.
  using PrefabFinder = std::function<std::shared_ptr<const Prefab>(const std::string& address, std::string& why)>;

  // JSON text -> value; a syntax error or a truncated file names the line and column.
  static bool ParseText(const std::string& text, const std::string& file, nlohmann::json& out, std::string& err);
  // One object with its children, found at `pointer` in the file.
  // An object {"prefab": "address", ...} is a copy of that template; its other members
  // (name, tag, id, layer, active, transform, components, children, overrides) change
  // the copy. Without a finder such an object is an error.
  static bool ReadObject(const nlohmann::json& j, const std::string& pointer, const std::string& file,
                         ObjectTemplate& out, std::string& err, const PrefabFinder& find = nullptr);
  // A scene file: {"settings": {...}, "objects": [...]}.
  static bool ReadScene(const nlohmann::json& j, const std::string& file, std::vector<ObjectTemplate>& roots,
                        nlohmann::json& settings, std::string& err, const PrefabFinder& find = nullptr);
  // A template copied into another file: ids get `prefix` so they stay unique there, and
  // refs inside the copy are re-aimed at its own objects; the root takes `rootId`.
  static void Relocate(ObjectTemplate& copy, const std::string& prefix, const std::string& rootId);
  // "a/b" -> "a~1b" (RFC 6901), for pointers built from member names.
  static std::string EscapePointer(const std::string& key);
};

}  // namespace eng
