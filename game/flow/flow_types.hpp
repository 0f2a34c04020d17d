#pragma once
// Registers the component and data-asset classes of game/flow with their authored fields,
// animation-event operations and execution orders.
namespace eng {
class TypeRegistry;
}
namespace dichroma {
void RegisterFlowTypes(eng::TypeRegistry& reg);
// Adds the run summary's "player", "baseSpeed", "configIndex", "timeScale",
// "gameManager" and "prefs" entries (once per process).
void RegisterFlowState();
}  // namespace dichroma
