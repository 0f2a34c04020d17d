#pragma once
// The program's run: options -> runtime, platform, engine, project, game, start scene,
// frames, then the screenshot and the state file.
//
// Exit codes: 0 after a normal end (window closed, --frames reached, scripted quit),
// 1 when the platform cannot start, the start scene's content is bad or an output file
// cannot be written, 2 for a bad input script or an unknown start scene (reported on
// stderr before any frame runs).
#include <functional>
#include <string>

#include "engine/platform/command_line.hpp"

namespace eng {

class Runtime;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Environment variable that overrides AppOptions::contentDir.
constexpr const char* kContentEnv = "DICHROMA_CONTENT";

// The engine-wide steps of start-up. This library links below the umbrella engine
// library, so they are bound where RunApp is called (the overload of engine/engine.hpp).
struct EngineHooks {
  std::function<void(Runtime&)> install;
  std::function<bool(Runtime&, const std::string& projectFile)> loadProject;
  // The start scene is made, its first frame not run yet.
  std::function<void(Runtime&)> startSceneLoaded;
};

int RunApp(const AppOptions& opts, std::function<void(Runtime&)> setupGame, const EngineHooks& engine);

// The options of the program being run (--autoplay and the like, for game code);
// nullptr outside RunApp.
const AppOptions* RunningAppOptions();

}  // namespace eng
