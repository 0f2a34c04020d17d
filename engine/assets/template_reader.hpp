#pragma once
// Reads object trees (scene files and template files, see FORMAT.md) from JSON into
// ObjectTemplates. Checks the structure and the component class names; field values
// are checked afterwards by TemplateValidator. Errors read "file: /json/pointer: reason".
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/object_template.hpp"

namespace eng {

class TemplateReader {
 public:
  // JSON text -> value; a syntax error or a truncated file names the line and column.
  static bool ParseText(const std::string& text, const std::string& file, nlohmann::json& out, std::string& err);
  // One object with its children, found at `pointer` in the file.
  static bool ReadObject(const nlohmann::json& j, const std::string& pointer, const std::string& file,
                         ObjectTemplate& out, std::string& err);
  // A scene file: {"settings": {...}, "objects": [...]}.
  static bool ReadScene(const nlohmann::json& j, const std::string& file, std::vector<ObjectTemplate>& roots,
                        nlohmann::json& settings, std::string& err);
  // "a/b" -> "a~1b" (RFC 6901), for pointers built from member names.
  static std::string EscapePointer(const std::string& key);
};

}  // namespace eng
