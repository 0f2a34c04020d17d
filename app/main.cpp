// dichroma: parse the command line, then run the engine with the game installed.
#include <cstdio>

#include "engine/engine.hpp"
#include "engine/platform/app_runner.hpp"
#include "engine/platform/command_line.hpp"
#include "engine/platform/content_location.hpp"
#include "game/game.hpp"

int main(int argc, char** argv) {
  auto parsed = eng::CommandLine::Parse(argc, argv);
  if (!parsed.ok()) {
    std::fprintf(stderr, "dichroma: %s\n%s", parsed.error.c_str(), eng::CommandLine::Usage().c_str());
    return eng::kExitUsage;
  }
  // Requested help goes to stdout with kExitOk, while a parse failure prints the same usage to
  // stderr with kExitUsage.
  if (parsed.options.help) {
    std::fputs(eng::CommandLine::Usage().c_str(), stdout);
    return eng::kExitOk;
  }
  eng::AppOptions opts = parsed.options;
  // A directory given in the options wins; the search runs only when none was given.
  if (opts.contentDir.empty())
    opts.contentDir = eng::FindContentDir(
        eng::ContentCandidates(eng::ExecutableDir(), DICHROMA_CONTENT_FROM_BIN, DICHROMA_CONTENT_DIR));
  // RunApp's result becomes the exit code; the game is installed through the callback, on the
  // runtime handed to it.
  return eng::RunApp(opts, [](eng::Runtime& rt) { dichroma::SetupGame(rt); });
}
