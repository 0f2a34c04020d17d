#pragma once
// The speed list (catalogue address "GameConfig", type data:Config). Entry 0 is the top
// speed; each later entry is the next lower speed offered after a death.
#include <vector>

#include "engine/core/asset.hpp"
#include "game/flow/config_info.hpp"

namespace dichroma {

class Config : public eng::Asset {
 public:
  std::vector<ConfigInfo> Configs;
};

}  // namespace dichroma
