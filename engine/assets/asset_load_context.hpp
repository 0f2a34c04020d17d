#pragma once
// What a loader gets while it builds one asset: asset references resolve through the
// catalogue (nested loads run at once on the same thread and are kept in `deps`).
// Loaders run on the catalogue's worker thread: they must only read files and build
// CPU-side data; anything for the log goes to `warnings`.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.hpp"

namespace eng {

class AssetCatalogue;
class Runtime;

class AssetLoadContext : public LoadContext {
 public:
  AssetLoadContext(Runtime& rt, AssetCatalogue* catalogue) : rt_(rt), catalogue_(catalogue) {}

  // Assets on their own have no scene objects to refer to.
  Object* ResolveObject(const std::string&) override { return nullptr; }
  std::shared_ptr<Asset> ResolveAsset(const std::string& address, std::string& err) override;

  Runtime& runtime() const { return rt_; }
  AssetCatalogue* catalogue() const { return catalogue_; }

  std::string address;  // being loaded ("" outside the catalogue)
  std::string kind;     // manifest type, e.g. "data:Config"
  std::vector<std::shared_ptr<Asset>> deps;
  std::vector<std::string> warnings;

 private:
  Runtime& rt_;
  AssetCatalogue* catalogue_;
};

}  // namespace eng
