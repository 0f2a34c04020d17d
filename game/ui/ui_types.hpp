#pragma once
// Registers the component classes of game/ui with their authored fields and the dialog
// track, clip and behaviour kinds with the timeline registry; the "ui" entry of the run
// summary.
namespace eng {
class TypeRegistry;
}
namespace dichroma {
void RegisterUiTypes(eng::TypeRegistry& reg);
// Adds the "ui" writer to the --state summary (once per process).
void RegisterUiState();
}  // namespace dichroma
