#pragma once
// Builds the level list once, at creation, from the scenes of the build: every completed
// level and the one after, each with its grade.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class Object;
class Prefab;
class TypeRegistry;
}  // namespace eng

namespace dichroma {

class LevelDisplay : public eng::Component {
 public:
  static constexpr const char* tutorial = "教程";
  static constexpr const char* level = "关卡";
  static constexpr const char* final = "结局";

  struct LevelInfo {
    int index = 0;
    std::string lable;
    std::string evaluation;
  };

  // A scene name the list cannot label (first letter not F/L/T, or no "_" piece).
  struct InvalidOperation : std::logic_error {
    using std::logic_error::logic_error;
  };

  // "L_3" -> "关卡3", "T_1_x" -> "教程1", "F..." -> "结局"; throws InvalidOperation.
  static std::string LableFor(const std::string& sceneName);
  // Saved evaluation (a base speed) -> "S", "A", "B", "C" or "-".
  static std::string Grade(float v);
  // Scene name from a scene file path: file name without its last 6 characters.
  static std::string SceneNameOf(const std::string& path);

 protected:
  void Awake() override;

 private:
  friend void RegisterUiTypes(eng::TypeRegistry& reg);
  void Build();
  eng::Object* Create(const std::shared_ptr<eng::Prefab>& t);

  // ---- authored ----
  std::shared_ptr<eng::Prefab> Cell;
  std::shared_ptr<eng::Prefab> Floor;
  std::shared_ptr<eng::Prefab> Top;
  std::shared_ptr<eng::Prefab> TypeA;
  std::shared_ptr<eng::Prefab> TypeB;
  eng::Handle<eng::Object> Container;

  std::vector<LevelInfo> levels;
};

}  // namespace dichroma
