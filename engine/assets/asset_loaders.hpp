#pragma once
// Loaders by manifest type. Each module registers the kinds it knows in its
// RegisterTypes, e.g.
//
//   AssetLoaders::Register("texture", [](const std::string& path, AssetLoadContext& ctx,
//                                        std::string& err) -> std::shared_ptr<Asset> {
//     return Texture::Load(path, &err);
//   });
//
// A type "data:Config" is served by a loader registered for exactly that name, else by
// the one for "data" (the part after ':' is then in ctx.kind). Loaders run on the worker
// thread and must be thread-safe (file reading and CPU work only).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_load_context.hpp"

namespace eng {

class AssetLoaders {
 public:
  using Loader =
      std::function<std::shared_ptr<Asset>(const std::string& path, AssetLoadContext& ctx, std::string& err)>;

  // Replaces a loader registered earlier for the same kind.
  static void Register(const std::string& kind, Loader fn);
  // nullptr when no loader serves the kind.
  static const Loader* Find(const std::string& kind);
  static std::vector<std::string> Kinds();
};

}  // namespace eng
