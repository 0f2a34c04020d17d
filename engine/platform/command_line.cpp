/*
 * Turns argv into AppOptions in one left-to-right pass. A word starting with "--" is split at its
 * '=', the name is matched against the known options, and the value, inline or the next word, is
 * checked before it is stored. The helpers report trouble through r.error, and the first error
 * ends the pass. Options read before that error stay in the result, so they are meaningful only
 * when ok() is true. A repeated option overwrites its earlier value.
 */
#include "engine/platform/command_line.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace eng {

namespace {

// Accepts decimal digits only, so a sign, space or point fails, and out is written only on
// success. 20 characters is the length of the largest uint64_t; leading zeros count toward it.
bool ParseUnsigned(const std::string& s, uint64_t max, uint64_t& out) {
  if (s.empty() || s.size() > 20) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    uint64_t d = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, so v can neither overflow nor pass max. With max 8192, "8193"
    // reaches v = 819 and d = 3; (8192 - 3) / 10 is 818, so it fails, while "8192" gives 819 and
    // passes. max must be at least 9, or max - d could wrap.
    if (v > (max - d) / 10) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

}  // namespace

std::string CommandLine::Usage() {
  return "usage: dichroma [options]\n"
         "  --headless          no window and no audio device; fixed frame time\n"
         "  --data-dir DIR      folder for the save file, preferences and log\n"
         "  --content-dir DIR   the game's content (project.json, scenes, art, sound)\n"
         "  --scene NAME|INDEX  start scene by name or build index (default: index 0)\n"
         "  --frames N          stop after N frames (N >= 1)\n"
         "  --input FILE        input script: one 'FRAME ACTION [ARGS]' per line\n"
         "  --screenshot FILE   write a PNG of the last frame\n"
         "  --state FILE        write a JSON summary at exit\n"
         "  --log-stdout        mirror the log to stdout\n"
         "  --random-seed N     seed the shared random generator (0..4294967295)\n"
         "  --frame-dt S        headless frame length in seconds (default 0.0166667)\n"
         "  --autoplay          let the game play itself\n"
         "  --size WxH          headless picture size in pixels (default 1920x1080); the\n"
         "                      frame (1080 high, 16:9 to 2.4:1 wide) is fitted in it as a\n"
         "                      window that size shows it;\n"
         "                      with a window, its first size (default 1280x720)\n"
         "  --renderer MODE     the window's renderer: auto (default: accelerated on a GPU,\n"
         "                      software where OpenGL would draw on the CPU), software or\n"
         "                      accelerated\n"
         "  --help              print this text and exit\n";
}

CommandLine::Result CommandLine::Parse(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Parse(args);
}

CommandLine::Result CommandLine::Parse(const std::vector<std::string>& args) {
  Result r;
  AppOptions& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (name.rfind("--", 0) == 0) {
      // Splitting at the first '=' lets a value contain more of them: "--data-dir=a=b" gives
      // "a=b".
      if (size_t eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
    }
    auto flag = [&](bool& target) {
      if (inlineValue) {
        r.error = name + " takes no value";
        return;
      }
      target = true;
    };
    // The option's value, or nullopt (error set) when it is missing.
    auto value = [&]() -> std::optional<std::string> {
      // An inline value wins over the next word, and an empty one ("--scene=") is an error instead
      // of falling through to that word.
      if (inlineValue) {
        if (inlineValue->empty()) r.error = name + " needs a value";
        else return inlineValue;
        return std::nullopt;
      }
      // A following "--" word counts as a missing value, so "--scene --headless" is refused
      // instead of taking the flag as a scene name. A value that does start with "--" has to be
      // written after '='. A single dash passes: "--frame-dt -1" gets as far as the range check.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        r.error = name + " needs a value";
        return std::nullopt;
      }
      // Moves i past the value, or the loop would read it as the next option.
      return args[++i];
    };

    if (name == "--headless") flag(o.headless);
    else if (name == "--log-stdout") flag(o.logStdout);
    else if (name == "--autoplay") flag(o.autoplay);
    else if (name == "--help" || name == "-h") flag(o.help);
    else if (name == "--data-dir") {
      if (auto v = value()) o.dataDir = *v;
    } else if (name == "--content-dir") {
      if (auto v = value()) o.contentDirOption = *v;
    } else if (name == "--scene") {
      if (auto v = value()) o.scene = *v;
    } else if (name == "--input") {
      if (auto v = value()) o.inputFile = *v;
    } else if (name == "--screenshot") {
      if (auto v = value()) o.screenshotFile = *v;
    } else if (name == "--state") {
      if (auto v = value()) o.stateFile = *v;
    } else if (name == "--frames") {
      if (auto v = value()) {
        uint64_t n = 0;
        // The int limit makes the cast below exact. Zero parses, so it is refused separately; the
        // -1 that means "until quit" cannot be typed.
        if (!ParseUnsigned(*v, std::numeric_limits<int>::max(), n) || n == 0)
          r.error = "--frames needs a whole number of frames >= 1, got '" + *v + "'";
        else o.frames = static_cast<int>(n);
      }
    } else if (name == "--random-seed") {
      if (auto v = value()) {
        uint64_t n = 0;
        // 0 is a valid seed; the optional keeps it apart from no seed given.
        if (!ParseUnsigned(*v, std::numeric_limits<uint32_t>::max(), n))
          r.error = "--random-seed needs a whole number from 0 to 4294967295, got '" + *v + "'";
        else o.randomSeed = static_cast<uint32_t>(n);
      }
    } else if (name == "--frame-dt") {
      if (auto v = value()) {
        char* end = nullptr;
        errno = 0;
        double s = std::strtod(v->c_str(), &end);
        // strtod stops at the first character it cannot use, so end must reach the end of the
        // text: "0.02s" fails. isfinite rejects "nan" and "inf", which strtod accepts.
        if (end != v->c_str() + v->size() || errno == ERANGE || !std::isfinite(s) || s <= 0 || s > kMaxFrameDt)
          r.error = "--frame-dt needs seconds greater than 0 and at most 1, got '" + *v + "'";
        else o.frameDt = s;
      }
    } else if (name == "--size") {
      if (auto v = value()) {
        // Only the first 'x' splits: "1280x720x2" leaves "720x2" for the height, which
        // ParseUnsigned refuses, as it does an empty side.
        const size_t x = v->find('x');
        uint64_t w = 0, h = 0;
        if (x == std::string::npos || !ParseUnsigned(v->substr(0, x), kMaxSize, w) ||
            !ParseUnsigned(v->substr(x + 1), kMaxSize, h) || w < kMinSize || h < kMinSize)
          r.error = "--size needs WIDTHxHEIGHT in pixels, each from 16 to 8192, got '" + *v + "'";
        else {
          o.size = {static_cast<int>(w), static_cast<int>(h)};
          // Tells a typed size from the default one, even when the two are equal.
          o.sizeGiven = true;
        }
      }
    } else if (name == "--renderer") {
      if (auto v = value()) {
        if (auto m = ParseRendererMode(*v)) o.renderer = *m;
        else r.error = "--renderer needs auto, software or accelerated, got '" + *v + "'";
      }
    } else {
      // Quotes the whole word, since name has lost its '=' part by now.
      r.error = "unknown option '" + args[i] + "'";
    }
    if (!r.error.empty()) return r;
  }
  return r;
}

}  // namespace eng
