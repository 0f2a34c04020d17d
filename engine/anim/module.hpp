#pragma once
// Hooks of the anim module: its component and asset types, and its systems.
#include <memory>
#include <string>

namespace eng {
class Asset;
class LoadContext;
class Runtime;
class TypeRegistry;
namespace anim {
// Once per process: register the Animator component and its authored fields.
void RegisterTypes(TypeRegistry& reg);
// Once per runtime: add the AnimationSystem.
void Install(Runtime& rt);

// Loaders of the module's asset kinds for the asset catalogue: a state machine file
// ("controller") and a separate clip file ("clip"). nullptr and err on a bad file.
std::shared_ptr<Asset> LoadController(const std::string& path, LoadContext& ctx, std::string& err);
std::shared_ptr<Asset> LoadClip(const std::string& path, LoadContext& ctx, std::string& err);
}  // namespace anim
}  // namespace eng
