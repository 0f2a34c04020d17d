/*
 * Finds a level's collectable count and hands the record's JSON reading and writing to
 * RecordTraits, which works from Members().
 */
#include "game/collect/collection_config.hpp"

#include "game/core/record_traits.hpp"

namespace dichroma {

CollectionConfigData CollectionConfig::Find(const std::string& levelName) const {
  for (auto& d : config)
    if (d.LevelName == levelName) return d;
  // Count 0 makes an unlisted level spawn nothing.
  return CollectionConfigData{levelName, 0};
}

}  // namespace dichroma

namespace eng {

// A misspelt member "Count" fails with err "/Count: unknown member".
bool FieldTraits<dichroma::CollectionConfigData>::Read(const json& v, dichroma::CollectionConfigData& o,
                                                       LoadContext& ctx, std::string& err) {
  return dichroma::RecordTraits<dichroma::CollectionConfigData>::Read(v, o, ctx, err);
}

json FieldTraits<dichroma::CollectionConfigData>::Write(const dichroma::CollectionConfigData& d) {
  return dichroma::RecordTraits<dichroma::CollectionConfigData>::Write(d);
}

}  // namespace eng
