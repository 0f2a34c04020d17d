/*
 * Turns the build's scene list and the saved progress into a column of level entries. Awake runs
 * Build, which first collects a LevelInfo per scene and only then instantiates templates under
 * Container. A scene name that cannot be labelled therefore ends the build before any entry
 * exists, and Awake logs it.
 */
#include "game/ui/level_display.hpp"

#include <algorithm>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "game/flow/player_data.hpp"
#include "game/ui/level_button.hpp"

namespace dichroma {

std::string LevelDisplay::SceneNameOf(const std::string& path) {
  std::string file = eng::files::BaseName(path);
  // ".scene": the dot and the five-letter extension
  return file.size() > 6 ? file.substr(0, file.size() - 6) : std::string();
}

std::string LevelDisplay::LableFor(const std::string& sceneName) {
  if (sceneName.empty()) throw InvalidOperation("empty scene name");
  const char first = sceneName[0];
  // Tested first, so a final scene needs no "_".
  if (first == 'F') return final;
  if (first != 'L' && first != 'T') throw InvalidOperation("scene \"" + sceneName + "\" does not begin with F, L or T");
  const size_t a = sceneName.find('_');
  if (a == std::string::npos) throw InvalidOperation("scene \"" + sceneName + "\" has no \"_\" in its name");
  const size_t b = sceneName.find('_', a + 1);
  // The piece runs to the second "_" or to the end: in "T_1_x" a is 1 and b is 3, leaving "1".
  const std::string piece = sceneName.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  return std::string(first == 'L' ? level : tutorial) + piece;
}

// Checks the highest threshold first, so 7.9 falls through to "B"; zero and below give "-".
std::string LevelDisplay::Grade(float v) {
  if (v >= 10) return "S";
  if (v >= 8) return "A";
  if (v >= 6) return "B";
  if (v > 0) return "C";
  return "-";
}

void LevelDisplay::Awake() {
  try {
    Build();
  } catch (const InvalidOperation& e) {
    runtime().log().Exception(std::string("InvalidOperationException: level list: ") + e.what());
  }
}

eng::Object* LevelDisplay::Create(const std::shared_ptr<eng::Prefab>& t) {
  if (!t) {
    runtime().log().Error("LevelDisplay: a list template is not set");
    return nullptr;
  }
  return runtime().Instantiate(*t, Container.Get());
}

void LevelDisplay::Build() {
  auto& rt = runtime();
  const auto& build = rt.scenes().buildList();
  const PlayerData::Data& data = PlayerData::TempData();
  // in 64 bits: the stored level may be INT_MAX
  const int n = static_cast<int>(
      std::min<long long>(static_cast<long long>(data.currentLevel) + 1, static_cast<long long>(build.size()) - 2));
  // Starts at 1 and stops at size - 2 at the latest, so the first and last scenes are never
  // listed. With currentLevel 2 and 6 scenes, n is min(3, 4) = 3.
  for (int i = 1; i <= n; ++i) {
    const auto& entry = build[static_cast<size_t>(i)];
    // scenes built in code have no file: their name stands for it
    const std::string sceneName = entry.path.empty() ? entry.name : SceneNameOf(entry.path);
    // The build index is also the key of the saved evaluation; a level without one is graded as 0.
    auto it = data.Evaluation.find(i);
    levels.push_back({i, LableFor(sceneName), Grade(it == data.Evaluation.end() ? 0.0f : it->second)});
  }

  Create(Cell);
  auto init = [this](eng::Object* o, const LevelInfo& info) {
    LevelButton* b = o ? o->GetComponentInChildren<LevelButton>(true) : nullptr;
    if (b) b->Init(info.lable, info.evaluation, info.index);
    else if (o) runtime().log().Error("LevelDisplay: list entry \"" + o->name() + "\" has no LevelButton");
  };
  if (!levels.empty()) {
    init(Create(Top), levels.front());
    // Removed so that the alternation below starts at the second level: it gets TypeB, the third
    // TypeA.
    levels.erase(levels.begin());
  }
  for (size_t k = 0; k < levels.size(); ++k) init(Create(k % 2 == 0 ? TypeB : TypeA), levels[k]);
  Create(Floor);
}

}  // namespace dichroma
