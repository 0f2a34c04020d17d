#pragma once
// Checks for the anim module's JSON files: each failure becomes one message
// "file: /json/pointer: reason" and stops the load.
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace eng {

class JsonReader {
 public:
  JsonReader(std::string file, std::string& err) : file_(std::move(file)), err_(err) {}

  // Always false, so a check can `return r.Fail(...)`.
  bool Fail(const std::string& pointer, const std::string& reason);
  bool failed() const { return failed_; }

  // Optional member of an object; a present member of the wrong type fails.
  bool Number(const nlohmann::json& obj, const char* key, const std::string& ptr, float& out);
  bool Integer(const nlohmann::json& obj, const char* key, const std::string& ptr, int& out);
  bool Bool(const nlohmann::json& obj, const char* key, const std::string& ptr, bool& out);
  bool String(const nlohmann::json& obj, const char* key, const std::string& ptr, std::string& out);
  // Required: fails when missing.
  bool RequireString(const nlohmann::json& obj, const char* key, const std::string& ptr, std::string& out);
  bool RequireObject(const nlohmann::json& v, const std::string& ptr);
  // Every member of obj is one of `known` or a comment ("_..."): a misspelt member would
  // otherwise be ignored without a word ("lopp": false plays a looping clip).
  bool Members(const nlohmann::json& obj, const std::string& ptr, std::initializer_list<const char*> known);

  // A key as a JSON pointer token ("~" -> "~0", "/" -> "~1").
  static std::string Token(const std::string& key);
  // Whole file parsed, or nullopt with err "file: reason".
  static std::optional<nlohmann::json> ParseFile(const std::string& path, std::string& err);

 private:
  std::string file_;
  std::string& err_;
  bool failed_ = false;
};

}  // namespace eng
