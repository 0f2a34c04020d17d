/*
 * Keeps one process-wide map from kind to loader, with each access made under its mutex. Find
 * returns a pointer into the map, and a later Register for the same kind assigns a new function to
 * that same slot.
 */
#include "engine/assets/asset_loaders.hpp"

#include <mutex>
#include <unordered_map>

namespace eng {

namespace {
struct Table {
  std::mutex m;
  std::unordered_map<std::string, AssetLoaders::Loader> loaders;
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

void AssetLoaders::Register(const std::string& kind, Loader fn) {
  auto& t = table();
  std::lock_guard lock(t.m);
  t.loaders[kind] = std::move(fn);
}

const AssetLoaders::Loader* AssetLoaders::Find(const std::string& kind) {
  auto& t = table();
  std::lock_guard lock(t.m);
  // Entries are never erased, so the pointer stays valid after the lock.
  if (auto it = t.loaders.find(kind); it != t.loaders.end()) return &it->second;
  // The exact name is tried first, then the part before the first colon: "data:Config" falls back
  // to "data".
  if (auto colon = kind.find(':'); colon != std::string::npos)
    if (auto it = t.loaders.find(kind.substr(0, colon)); it != t.loaders.end()) return &it->second;
  return nullptr;
}

std::vector<std::string> AssetLoaders::Kinds() {
  auto& t = table();
  std::lock_guard lock(t.m);
  std::vector<std::string> out;
  for (auto& [k, v] : t.loaders) out.push_back(k);
  return out;
}

}  // namespace eng
