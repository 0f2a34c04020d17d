#pragma once
// Registers the component and data-asset classes of game/maps with their authored fields,
// animation-event operations and execution orders.
namespace eng {
class TypeRegistry;
}
namespace dichroma {
void RegisterMapsTypes(eng::TypeRegistry& reg);
// Adds "maps" to the --state summary: stretch positions and index, endless score.
void RegisterMapsState();
}  // namespace dichroma
