#include "game/collect/collection_config.hpp"

namespace dichroma {

CollectionConfigData CollectionConfig::Find(const std::string& levelName) const {
  for (auto& d : config)
    if (d.LevelName == levelName) return d;
  return CollectionConfigData{levelName, 0};
}

}  // namespace dichroma
