#pragma once
// Loader of the catalogue type "template": a template file (".prefab.json", one object
// tree) or a Tiled map (".tmj", or JSON carrying "tiledversion"), checked completely and
// returned as a Prefab that keeps the assets its fields name. Type "tiledmap" forces the
// Tiled reading.
#include <memory>
#include <string>

#include "engine/assets/asset_load_context.hpp"

namespace eng {

class TemplateFileLoader {
 public:
  static std::shared_ptr<Asset> Load(const std::string& path, AssetLoadContext& ctx, std::string& err);
  static std::shared_ptr<Asset> LoadTiled(const std::string& path, AssetLoadContext& ctx, std::string& err);
};

}  // namespace eng
