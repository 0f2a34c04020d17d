#pragma once
// Registers the component and data-asset classes of game/maps with their authored fields,
// animation-event operations and execution orders.
namespace eng {
class TypeRegistry;
}
namespace dichroma {
void RegisterMapsTypes(eng::TypeRegistry& reg);
// Adds "map" (stretch positions and index) and, in the endless scene, "endless" (timer,
// score) to the --state summary.
void RegisterMapsState();
}  // namespace dichroma
