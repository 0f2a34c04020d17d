/*
 * Turns manifest JSON into an ordered list of locations and an index from address to list
 * position. Parse fills local containers and moves them into the members after the last check, so
 * a failed parse leaves the previous contents in place. Find goes through the index, while Locate
 * scans the list so that its results keep manifest order.
 */
#include "engine/assets/catalogue_manifest.hpp"

#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/core/files.hpp"

namespace eng {

bool CatalogueManifest::Parse(const nlohmann::json& j, const std::string& baseDir, const std::string& source,
                              std::string& err) {
  std::vector<ResourceLocation> entries;
  std::unordered_map<std::string, size_t> index;
  auto fail = [&](const std::string& p, const std::string& why) {
    err = source + ": " + p + ": " + why;
    return false;
  };
  // a misspelt member ("lables") would drop an asset from its queries without a word
  auto onlyKnown = [&](const nlohmann::json& obj, const std::string& p, std::initializer_list<const char*> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      const std::string& k = it.key();
      // A member such as "_note" is accepted and ignored at both levels; an empty name is not, and
      // is reported as unknown.
      if (!k.empty() && k[0] == '_') continue;
      bool ok = false;
      for (const char* n : known) ok = ok || k == n;
      if (!ok) return fail(p + "/" + k, "unknown member \"" + k + "\"");
    }
    return true;
  };
  const nlohmann::json* list = &j;
  if (j.is_object()) {
    if (!onlyKnown(j, "", {"assets"})) return false;
    auto it = j.find("assets");
    if (it == j.end()) return fail("/assets", "missing the list of assets");
    list = &*it;
  }
  // Error pointers follow the shape of the input: the third entry is "/assets/2" in an object and
  // "/2" in a bare array.
  const std::string base = j.is_object() ? "/assets" : "";
  if (!list->is_array()) return fail(base.empty() ? "/" : base, "expected an array of entries");
  for (size_t i = 0; i < list->size(); ++i) {
    const auto& e = (*list)[i];
    const std::string p = base + "/" + std::to_string(i);
    if (!e.is_object()) return fail(p, "expected an entry object");
    if (!onlyKnown(e, p, {"address", "file", "type", "labels"})) return false;
    ResourceLocation loc;
    // Ruling out empty strings here is also what lets the code below look at file[0].
    for (const char* key : {"address", "file", "type"}) {
      auto it = e.find(key);
      if (it == e.end() || !it->is_string() || it->get<std::string>().empty())
        return fail(p + "/" + key, "expected a non-empty string");
    }
    loc.address = e["address"].get<std::string>();
    const std::string file = e["file"].get<std::string>();
    // "catalogue/../sounds/x.wav" taken by name, not through the folders on disk: in the
    // build folder's content, catalogue/ links to the source tree and sounds/ does not
    const std::string joined = (file[0] == '/' || baseDir.empty()) ? file : files::Join(baseDir, file);
    loc.file = std::filesystem::path(joined).lexically_normal().generic_string();
    loc.type = e["type"].get<std::string>();
    if (auto it = e.find("labels"); it != e.end()) {
      if (!it->is_array()) return fail(p + "/labels", "expected an array of strings");
      for (size_t k = 0; k < it->size(); ++k) {
        if (!(*it)[k].is_string()) return fail(p + "/labels/" + std::to_string(k), "expected a string");
        loc.labels.push_back((*it)[k].get<std::string>());
      }
    }
    loc.index = int(entries.size());
    // emplace leaves an existing address untouched and reports false, so a duplicate fails the
    // whole manifest. The stored position is taken before the push and is the one this entry is
    // about to get.
    if (!index.emplace(loc.address, entries.size()).second)
      return fail(p + "/address", "address \"" + loc.address + "\" is already used");
    entries.push_back(std::move(loc));
  }
  entries_ = std::move(entries);
  byAddress_ = std::move(index);
  source_ = source;
  return true;
}

// The pointer leads into entries_, so it must not be kept across another successful Parse.
const ResourceLocation* CatalogueManifest::Find(const std::string& address) const {
  auto it = byAddress_.find(address);
  return it == byAddress_.end() ? nullptr : &entries_[it->second];
}

std::vector<ResourceLocation> CatalogueManifest::Locate(const std::vector<std::string>& keys, MergeMode mode) const {
  std::vector<ResourceLocation> out;
  // Without this return, `all` would stay true for each entry and an Intersection of no keys would
  // give the whole manifest.
  if (keys.empty()) return out;
  for (auto& e : entries_) {
    bool any = false, all = true;
    for (auto& k : keys) {
      const bool has = e.HasKey(k);
      any = any || has;
      all = all && has;
    }
    // With the keys "config" and "ui", an entry labelled only "config" is taken by Union and left
    // out by Intersection. An entry matching several keys is still added once.
    if (mode == MergeMode::Union ? any : all) out.push_back(e);
  }
  return out;
}

}  // namespace eng
