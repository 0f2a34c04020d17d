#pragma once
// Hooks of the assets module: its component and asset types, and its systems.
namespace eng {
class Runtime;
class TypeRegistry;
namespace assets {
// Once per process: register the module's component and data-asset types.
void RegisterTypes(TypeRegistry& reg);
// Once per runtime: add the module's systems.
void Install(Runtime& rt);
}  // namespace assets
}  // namespace eng
