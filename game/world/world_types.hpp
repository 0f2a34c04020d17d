#pragma once
// Registers the component and data-asset classes of game/world with their authored fields,
// animation-event operations and execution orders.
namespace eng {
class TypeRegistry;
}
namespace dichroma {
void RegisterWorldTypes(eng::TypeRegistry& reg);
}  // namespace dichroma
