#pragma once
// Loader of authored data assets (catalogue type "data" or "data:<Class>"): a file
// {"type": "Config", "fields": {...}} whose class was registered with
// TypeRegistry::DataAsset<T>("Config"); fields are filled like component fields.
#include <memory>
#include <string>

#include "engine/assets/asset_load_context.hpp"

namespace eng {

class DataAssetLoader {
 public:
  static std::shared_ptr<Asset> Load(const std::string& path, AssetLoadContext& ctx, std::string& err);
  // The same from parsed JSON; `typeName` may be empty when the file names its class.
  static std::shared_ptr<Asset> FromJson(const nlohmann::json& j, const std::string& typeName, LoadContext& ctx,
                                         const std::string& file, std::string& err);
};

}  // namespace eng
