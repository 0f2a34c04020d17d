#pragma once
// Registers the component and data-asset classes of game/player with their authored fields,
// animation-event operations and execution orders.
namespace eng {
class TypeRegistry;
}
namespace dichroma {
void RegisterPlayerTypes(eng::TypeRegistry& reg);
// Adds the run summary's "playerMotion" entry (jump and spring state of the character;
// its position and colour are in the game flow's "player" entry). Once per process.
void RegisterPlayerState();
}  // namespace dichroma
