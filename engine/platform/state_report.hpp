#pragma once
// The JSON summary a run writes at exit (--state FILE), read by end-to-end tests, tools
// and bug reports:
//
//   {"scene": {"name": "Dev", "buildIndex": 0}, "frames": 120,
//    "gameTime": 2.0, "realTime": 2.0, "game": {...}}
//
// Game code adds its own entries to "game" through writers registered once per process.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Runtime;

class StateReport {
 public:
  using Writer = std::function<void(nlohmann::json& game)>;
  // Returns an id for RemoveWriter. Writers run in the order they were added.
  static int AddWriter(Writer w);
  static void RemoveWriter(int id);
  static void ClearWriters();

  // The summary of the runtime now; `frames` is the number of frames run. A writer that
  // throws is logged and skipped.
  static nlohmann::json Build(Runtime& rt, uint64_t frames);
  // Build and write atomically; false and err on failure.
  static bool Write(const std::string& path, Runtime& rt, uint64_t frames, std::string* err = nullptr);

 private:
  static std::vector<std::pair<int, Writer>>& writers();
};

}  // namespace eng
