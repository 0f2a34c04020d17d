#pragma once
// Brings up a runtime with every engine module, and reads the project file.
#include <functional>
#include <string>

#include "engine/core/runtime.hpp"

namespace eng {

struct AppOptions;

// Register every engine component and asset type (idempotent).
void RegisterEngineTypes();
// Add every engine system to the runtime (physics, rendering, audio, UI, catalogue ...).
void InstallEngine(Runtime& rt);
// Read "project.json" of the content folder: scenes of the build in order, extra scenes,
// physics layers and gravity, default input bindings (then the data folder's
// "input.json" overrides them). False and a logged error when the file is bad.
bool LoadProject(Runtime& rt, const std::string& projectFile);
// The start scene is made: the pictures its first frame shows (active images and sprites)
// decode first on the helper threads of StartPictures; the others are left for later.
void ExpectStartPictures(Runtime& rt);
// The program's run (engine/platform/app_runner.hpp) with every engine module:
// InstallEngine, LoadProject and ExpectStartPictures as its engine hooks.
int RunApp(const AppOptions& opts, std::function<void(Runtime&)> setupGame);

}  // namespace eng
