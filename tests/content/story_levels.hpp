#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/files.hpp"

namespace dichroma::test {

// The story levels of the build in build order: the scenes named L_n and F_n in
// content/project.json (for parameterised tests, read before any runtime exists).
inline std::vector<std::string> BuildStoryLevels() {
  std::vector<std::string> out;
  auto text = eng::files::Read(DICHROMA_SOURCE_DIR "/content/project.json");
  auto j = nlohmann::json::parse(text ? *text : "", nullptr, false);
  if (j.is_object())
    for (const auto& s : j.value("scenes", nlohmann::json::array())) {
      const std::string name = s.value("name", "");
      if (name.rfind("L_", 0) == 0 || name.rfind("F_", 0) == 0) out.push_back(name);
    }
  return out;
}

}  // namespace dichroma::test
