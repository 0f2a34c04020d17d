#pragma once
// Hooks of the physics module: its component and asset types, and its systems.
namespace eng {
class PhysicsWorld;
class Runtime;
class TypeRegistry;
namespace physics {
// Once per process: register the module's component and data-asset types.
void RegisterTypes(TypeRegistry& reg);
// Once per runtime: add the module's systems.
void Install(Runtime& rt);
// Both of the above for a runtime of its own (tests, benches, tools): the types go into the
// global registry on the first call only. Returns the runtime's physics world.
PhysicsWorld& Prepare(Runtime& rt);
}  // namespace physics
}  // namespace eng
