#pragma once
// Hooks of the audio module: its component and asset types, and its systems.
#include <functional>
#include <memory>
#include <string>

namespace eng {
class Asset;
class Runtime;
class TypeRegistry;
namespace audio {
// Once per process: register the module's component and data-asset types.
void RegisterTypes(TypeRegistry& reg);
// Once per runtime: add the module's systems.
void Install(Runtime& rt);

// Loads one file into an asset; nullptr and err (naming the file) on failure.
using FileLoader = std::function<std::shared_ptr<Asset>(const std::string& path, std::string& err)>;
// Hands the asset catalogue a loader per file extension (lower case, with the dot):
// ".wav" and ".ogg" make an AudioClip, ".mixer" (JSON) an AudioMixer.
void RegisterLoaders(const std::function<void(const std::string& extension, FileLoader loader)>& add);
}  // namespace audio
}  // namespace eng
