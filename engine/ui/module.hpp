#pragma once
// Hooks of the ui module: its component and asset types, and its systems.
namespace eng {
class Runtime;
class TypeRegistry;
namespace ui {
// Once per process: register the module's component and data-asset types, and the
// colour channels of its graphics as animatable properties ("alpha", "color.r" ...).
void RegisterTypes(TypeRegistry& reg);
// Once per runtime: add the module's systems.
void Install(Runtime& rt);
}  // namespace ui
}  // namespace eng
