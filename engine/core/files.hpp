#pragma once
// File helpers. Every write is atomic: temporary file in the same folder, flushed to
// disk, renamed over the old one, so a crash leaves the old or the new content.
#include <optional>
#include <string>
#include <string_view>

namespace eng::files {

bool Exists(const std::string& path);
// Whole file, or nullopt (err gets the reason) when it cannot be read.
std::optional<std::string> Read(const std::string& path, std::string* err = nullptr,
                                size_t maxBytes = 64u << 20);
bool WriteAtomic(const std::string& path, std::string_view content, std::string* err = nullptr);
// Deletes the temporary files that writes of `path` cut short by a crash left behind
// ("PlayerData.json.tmp<pid>_<n>" of processes that no longer run); returns how many.
// Readers of a saved file call it before reading, so crashes never pile up litter.
int RemoveLeftoverTemps(const std::string& path);
bool MakeDirs(const std::string& path);
// Move aside, e.g. a corrupt save to "PlayerData.json.bad"; replaces an older one.
bool Rename(const std::string& from, const std::string& to);
std::string Join(const std::string& dir, const std::string& name);
std::string DirName(const std::string& path);
std::string BaseName(const std::string& path);

}  // namespace eng::files
