/*
 * Reads and checks members of parsed JSON, turning the first problem into a message that carries
 * the file name and a JSON pointer. A loader parses the text with the static ParseFile, then makes
 * one reader per file and passes it values together with their pointers. Readers of optional
 * members return true and leave the output alone when the member is absent, so defaults set
 * beforehand survive. A failure is sticky: later ones neither replace the message nor reset the
 * flag.
 */
#include "engine/anim/json_reader.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/files.hpp"
#include "engine/core/json_text.hpp"

namespace eng {

using nlohmann::json;

bool JsonReader::Fail(const std::string& pointer, const std::string& reason) {
  // Only the first failure writes the message, since later ones may merely follow from it. An
  // empty pointer, the document root, is shown as "/".
  if (!failed_) err_ = file_ + ": " + (pointer.empty() ? "/" : pointer) + ": " + reason;
  failed_ = true;
  return false;
}

bool JsonReader::Number(const json& obj, const char* key, const std::string& ptr, float& out) {
  auto it = obj.find(key);
  // find also gives end() for a value that is not an object, so such a value counts as having no
  // members; RequireObject is the check that rejects it.
  if (it == obj.end()) return true;
  if (!it->is_number()) return Fail(ptr + "/" + key, "expected a number, got " + std::string(it->type_name()));
  out = it->get<float>();
  return true;
}

bool JsonReader::Integer(const json& obj, const char* key, const std::string& ptr, int& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  // A number written with a fraction or exponent is rejected even when its value is whole: 2
  // passes, 2.0 does not.
  if (!it->is_number_integer())
    return Fail(ptr + "/" + key, "expected an integer, got " + std::string(it->type_name()));
  out = it->get<int>();
  return true;
}

bool JsonReader::Bool(const json& obj, const char* key, const std::string& ptr, bool& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_boolean()) return Fail(ptr + "/" + key, "expected true or false, got " + std::string(it->type_name()));
  out = it->get<bool>();
  return true;
}

bool JsonReader::String(const json& obj, const char* key, const std::string& ptr, std::string& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_string()) return Fail(ptr + "/" + key, "expected a string, got " + std::string(it->type_name()));
  out = it->get<std::string>();
  return true;
}

bool JsonReader::RequireString(const json& obj, const char* key, const std::string& ptr, std::string& out) {
  // A missing member is reported at the object itself, as there is no member to point to; a wrong
  // type or an empty string is reported at the member.
  if (!obj.contains(key)) return Fail(ptr, std::string("missing member \"") + key + "\"");
  if (!String(obj, key, ptr, out)) return false;
  if (out.empty()) return Fail(ptr + "/" + key, "must not be empty");
  return true;
}

bool JsonReader::RequireObject(const json& v, const std::string& ptr) {
  if (!v.is_object()) return Fail(ptr, "expected an object, got " + std::string(v.type_name()));
  return true;
}

bool JsonReader::Members(const json& obj, const std::string& ptr, std::initializer_list<const char*> known) {
  // Passes anything that is not an object, leaving that error to RequireObject.
  if (!obj.is_object()) return true;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& k = it.key();
    if (!k.empty() && k[0] == '_') continue;
    bool ok = false;
    for (const char* n : known) ok = ok || k == n;
    if (!ok) {
      std::string list;
      for (const char* n : known) list += std::string(list.empty() ? "" : ", ") + n;
      return Fail(ptr + "/" + Token(k), "unknown member \"" + k + "\" (expected " + list + ")");
    }
  }
  return true;
}

// Escapes in a single pass over the input, so the "~" of an inserted "~1" is not escaped again:
// "a/b~c" becomes "a~1b~0c".
std::string JsonReader::Token(const std::string& key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::optional<json> JsonReader::ParseFile(const std::string& path, std::string& err) {
  std::string why;
  auto text = files::Read(path, &why);
  if (!text) {
    err = path + ": cannot read: " + why;
    return std::nullopt;
  }
  // Depth is checked on the raw text, before the parser builds any values from it.
  if (JsonTooDeep(*text) != std::string::npos) {
    err = path + ": invalid JSON: arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  try {
    return json::parse(*text);
  } catch (const json::exception& e) {
    // parse_error, and out_of_range for a number beyond a double ("1e999")
    err = path + ": invalid JSON: " + e.what();
    return std::nullopt;
  }
}

}  // namespace eng
