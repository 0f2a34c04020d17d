#pragma once
// The program's command line: argv -> options, or an error text for stderr.
//
//   dichroma [--headless] [--data-dir DIR] [--content-dir DIR] [--scene NAME|INDEX] [--frames N]
//            [--input FILE] [--screenshot FILE] [--state FILE] [--log-stdout]
//            [--random-seed N] [--frame-dt S] [--autoplay] [--size WxH]
//            [--renderer auto|software|accelerated] [--help]
//
// Values follow their option as the next word or after '=' (--frames=120).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/logical_screen.hpp"
#include "engine/platform/renderer_choice.hpp"

namespace eng {

struct AppOptions {
  bool headless = false;
  std::string dataDir;           // empty: SDL_GetPrefPath("Dichroma", "Dichroma")
  std::string contentDir;        // default content root; env DICHROMA_CONTENT overrides it
  std::string contentDirOption;  // --content-dir: overrides both
  std::string scene;             // name or build index; empty: build index 0
  int frames = -1;               // frames to run; -1: until quit
  std::string inputFile;         // input script
  std::string screenshotFile;    // PNG of the last frame
  std::string stateFile;         // JSON summary written at exit
  bool logStdout = false;
  std::optional<uint32_t> randomSeed;
  double frameDt = 1.0 / 60.0;  // headless frame length in seconds
  bool autoplay = false;
  // Headless picture size in pixels; the logical frame (LogicalSizeFor) is fitted into it.
  // With a window, its first size (1280x720 unless given).
  struct Size {
    int w = kLogicalWidth, h = kLogicalHeight;
  } size;
  bool sizeGiven = false;
  RendererMode renderer = RendererMode::Auto;  // the window's renderer
  bool help = false;
};

class CommandLine {
 public:
  struct Result {
    AppOptions options;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
  };
  // args excludes the program name.
  static Result Parse(const std::vector<std::string>& args);
  static Result Parse(int argc, const char* const* argv);
  static std::string Usage();
  // Longest accepted --frame-dt, seconds.
  static constexpr double kMaxFrameDt = 1.0;
  // Accepted --size sides, pixels.
  static constexpr uint64_t kMinSize = 16, kMaxSize = 8192;
};

}  // namespace eng
