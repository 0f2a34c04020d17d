#pragma once
// Resolves the asset addresses of a controller or clip file read outside the catalogue:
// a file next to it (".png"/".svg" textures, ".json" clips), else the given fallback
// context (the catalogue's), else the current runtime's asset resolver.
#include "engine/core/registry.hpp"

namespace eng {

class FileLoadContext : public LoadContext {
 public:
  explicit FileLoadContext(const std::string& path, LoadContext* fallback = nullptr) : fallback_(fallback) {
    file = path;
  }
  Object* ResolveObject(const std::string& ref) override { return fallback_ ? fallback_->ResolveObject(ref) : nullptr; }
  std::shared_ptr<Asset> ResolveAsset(const std::string& address, std::string& err) override;

 private:
  LoadContext* fallback_;
};

}  // namespace eng
