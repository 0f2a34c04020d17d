#pragma once
// The catalogue's table of contents (content/catalogue.json):
//   {"assets": [{"address": "GameConfig", "file": "configs/GameConfig.json",
//                "type": "data:Config", "labels": ["config"]}, ...]}
// Entry order is delivery order for label and key queries.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/resource_location.hpp"

namespace eng {

enum class MergeMode { Union, Intersection };

class CatalogueManifest {
 public:
  // Files are relative to baseDir. Returns false with "source: /pointer: reason".
  bool Parse(const nlohmann::json& j, const std::string& baseDir, const std::string& source, std::string& err);
  const ResourceLocation* Find(const std::string& address) const;
  // Entries carrying the keys (a key matches an address or a label), in manifest order.
  std::vector<ResourceLocation> Locate(const std::vector<std::string>& keys, MergeMode mode) const;
  const std::vector<ResourceLocation>& entries() const { return entries_; }
  const std::string& source() const { return source_; }

 private:
  std::vector<ResourceLocation> entries_;
  std::unordered_map<std::string, size_t> byAddress_;
  std::string source_;
};

}  // namespace eng
