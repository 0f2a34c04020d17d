#pragma once
// Registers the component and data-asset classes of game/audio with their authored fields,
// animation-event operations and execution orders.
namespace eng {
class TypeRegistry;
}
namespace dichroma {
void RegisterAudioTypes(eng::TypeRegistry& reg);
// Adds "audio" (switches, mixer levels, whether the music plays) to the --state summary.
void RegisterAudioState();
}  // namespace dichroma
