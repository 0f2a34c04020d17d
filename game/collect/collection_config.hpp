#pragma once
// Per-level collectable counts (data asset "CollectionConfig"):
//   {"type": "CollectionConfig", "fields": {"config": [{"LevelName": "L_1", "CollectionCount": 3}]}}
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/registry.hpp"
#include "game/core/record_members.hpp"

namespace dichroma {

struct CollectionConfigData {
  std::string LevelName;    // a level scene's name
  int CollectionCount = 0;  // collectables to spawn there

  static constexpr auto Members() {
    return std::tuple{Member("LevelName", &CollectionConfigData::LevelName),
                      Member("CollectionCount", &CollectionConfigData::CollectionCount)};
  }
};

class CollectionConfig : public eng::Asset {
 public:
  std::vector<CollectionConfigData> config;
  // The first record for the level (ordinal comparison), or a record with count 0.
  CollectionConfigData Find(const std::string& levelName) const;
};

}  // namespace dichroma

template <>
struct eng::FieldTraits<dichroma::CollectionConfigData> {
  static const char* Name() { return "CollectionConfigData"; }
  static bool Read(const json& v, dichroma::CollectionConfigData& o, LoadContext& ctx, std::string& err);
  static json Write(const dichroma::CollectionConfigData& d);
};
