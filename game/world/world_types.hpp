#pragma once
// Registers the component and data-asset classes of game/world with their authored fields,
// animation-event operations and execution orders.
namespace eng {
class TypeRegistry;
}
namespace dichroma {
void RegisterWorldTypes(eng::TypeRegistry& reg);
// Adds the run summary's "metabolic" entry (countdown, registered and live metabolic
// spikes) while a level has a metabolic spike manager. Once per process.
void RegisterWorldState();
}  // namespace dichroma
