#include "engine/platform/state_report.hpp"

#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

std::vector<std::pair<int, StateReport::Writer>>& StateReport::writers() {
  static std::vector<std::pair<int, Writer>> list;
  return list;
}

int StateReport::AddWriter(Writer w) {
  static int nextId = 1;
  writers().emplace_back(nextId, std::move(w));
  return nextId++;
}

void StateReport::RemoveWriter(int id) {
  auto& list = writers();
  std::erase_if(list, [id](const auto& p) { return p.first == id; });
}

void StateReport::ClearWriters() { writers().clear(); }

nlohmann::json StateReport::Build(Runtime& rt, uint64_t frames) {
  nlohmann::json j;
  Scene& s = rt.scenes().activeScene();
  j["scene"] = {{"name", s.name()}, {"buildIndex", s.buildIndex()}};
  j["frames"] = frames;
  j["gameTime"] = rt.time().time();
  j["realTime"] = rt.time().unscaledTime();
  j["contentDir"] = rt.contentDir();
  // every draw of the run comes from it: --random-seed with this value repeats the run
  j["randomSeed"] = rt.randomSeed();
  nlohmann::json game = nlohmann::json::object();
  // A copy: a writer may add or remove writers.
  auto list = writers();
  for (auto& [id, w] : list) {
    try {
      w(game);
    } catch (const std::exception& e) {
      rt.log().Error("StateReport: state writer " + std::to_string(id) + " failed: " + e.what());
    }
  }
  j["game"] = std::move(game);
  return j;
}

bool StateReport::Write(const std::string& path, Runtime& rt, uint64_t frames, std::string* err) {
  std::string text;
  try {
    text = Build(rt, frames).dump(2);
  } catch (const std::exception& e) {
    // dump throws on invalid UTF-8 in a writer's strings.
    if (err) *err = std::string("cannot encode the state: ") + e.what();
    return false;
  }
  // never makes folders; a pipe or /dev/stdout is written straight through
  return files::WriteOutput(path, text + "\n", err);
}

}  // namespace eng
