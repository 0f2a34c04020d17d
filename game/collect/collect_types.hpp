#pragma once
// Registers the component and data-asset classes of game/collect with their authored fields,
// animation-event operations and execution orders.
namespace eng {
class TypeRegistry;
}
namespace dichroma {
void RegisterCollectTypes(eng::TypeRegistry& reg);
// Adds "collect" to the --state summary: counts and registered points.
void RegisterCollectState();
}  // namespace dichroma
