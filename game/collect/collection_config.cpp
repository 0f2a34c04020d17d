#include "game/collect/collection_config.hpp"

#include "engine/core/registry_fields.hpp"

namespace dichroma {

CollectionConfigData CollectionConfig::Find(const std::string& levelName) const {
  for (auto& d : config)
    if (d.LevelName == levelName) return d;
  return CollectionConfigData{levelName, 0};
}

}  // namespace dichroma

namespace eng {

bool FieldTraits<dichroma::CollectionConfigData>::Read(const json& v, dichroma::CollectionConfigData& o,
                                                       LoadContext& ctx, std::string& err) {
  if (!v.is_object()) {
    err = "expected an object {LevelName, CollectionCount}, got " + std::string(v.type_name());
    return false;
  }
  for (auto it = v.begin(); it != v.end(); ++it) {
    const std::string& k = it.key();
    bool ok;
    if (k == "LevelName") ok = FieldTraits<std::string>::Read(*it, o.LevelName, ctx, err);
    else if (k == "CollectionCount") ok = FieldTraits<int>::Read(*it, o.CollectionCount, ctx, err);
    else {
      // a misspelt member would silently spawn no collectables in that level
      err = "unknown member";
      ok = false;
    }
    if (!ok) {
      err = "/" + k + ": " + err;
      return false;
    }
  }
  return true;
}

json FieldTraits<dichroma::CollectionConfigData>::Write(const dichroma::CollectionConfigData& d) {
  return json{{"LevelName", d.LevelName}, {"CollectionCount", d.CollectionCount}};
}

}  // namespace eng
