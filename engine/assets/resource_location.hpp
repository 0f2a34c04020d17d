#pragma once
// One entry of the catalogue manifest: where an asset is and what kind it is.
#include <string>
#include <vector>

namespace eng {

struct ResourceLocation {
  std::string address;  // "GameConfig", "Player", "L_1-a"
  std::string file;     // resolved path (manifest folder + entry file)
  std::string type;     // loader kind: "template", "data:Config", "sprite" ...
  std::vector<std::string> labels;
  int index = 0;  // position in the manifest (delivery order)

  bool HasKey(const std::string& key) const {
    if (address == key) return true;
    for (auto& l : labels)
      if (l == key) return true;
    return false;
  }
};

}  // namespace eng
