#include "game/collect/collection_config.hpp"

#include "game/core/record_members.hpp"

namespace dichroma {

CollectionConfigData CollectionConfig::Find(const std::string& levelName) const {
  for (auto& d : config)
    if (d.LevelName == levelName) return d;
  return CollectionConfigData{levelName, 0};
}

}  // namespace dichroma

namespace eng {

namespace {
using dichroma::CollectionConfigData;
using dichroma::Member;
constexpr auto kLevelName = Member("LevelName", &CollectionConfigData::LevelName);
constexpr auto kCollectionCount = Member("CollectionCount", &CollectionConfigData::CollectionCount);
}  // namespace

bool FieldTraits<CollectionConfigData>::Read(const json& v, CollectionConfigData& o, LoadContext& ctx,
                                             std::string& err) {
  return dichroma::ReadRecord(v, o, ctx, err, "{LevelName, CollectionCount}", kLevelName, kCollectionCount);
}

json FieldTraits<CollectionConfigData>::Write(const CollectionConfigData& d) {
  return dichroma::WriteRecord(d, kLevelName, kCollectionCount);
}

}  // namespace eng
