#pragma once
// The game's entry point into a runtime made by the program.
namespace eng {
class Runtime;
}

namespace dichroma {

// Called once after the engine is installed and the project file read, before the start
// scene loads: register the game's component types, scene builders and state writers.
void SetupGame(eng::Runtime& rt);

// Register every game class with the engine's type registry (once per process).
void RegisterGameTypes();

}  // namespace dichroma
