#pragma once
// Lays out a story level at scene start: the link room for the current speed and the
// level's map modules from the catalogue, shuffled by the game manager's seed (last module kept last), end to end
// along x from the scene's "zero". Then tracks which stretch (link room + up to two
// modules) the character is in, for revival and the save file.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/async_handle.hpp"
#include "engine/assets/resource_location.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/random.hpp"
#include "engine/core/routine.hpp"

namespace eng {
class Prefab;
}  // namespace eng

namespace dichroma {

class MapGenerator : public eng::Component {
 public:
  // The scene object "zero"; the layout starts at its world position.
  eng::Handle<eng::Object> zero;
  // Map modules of this level (catalogue order, then shuffled in place).
  std::vector<std::shared_ptr<eng::Prefab>> grids;
  // Every link room template in the catalogue, and the one chosen for the current speed.
  std::vector<std::shared_ptr<eng::Prefab>> linkRooms;
  std::shared_ptr<eng::Prefab> linkRoom;
  // x taken by every map module, world units.
  float roomLength = 50;
  // x taken by every link room; replaced by the length in the chosen room's name.
  float linkLength = 30;
  // Layout cursor: where the next template goes.
  eng::Vec3 nowPosition{};
  bool linkReady = false;
  bool mapReady = false;
  // Authored, optional: moved along x to the start of the closing link room once the
  // map is laid (the final level's goal and the boy stand on it, at their local x), so
  // any count of modules and any link length puts them at the end of the row.
  eng::Handle<eng::Object> mapEnd;

  // Index into modulePositions of the stretch the character is in (process-wide).
  static inline int currentModuleIndex = 0;

  // World x of the start of each stretch; cleared and refilled by each layout.
  static std::vector<float>& ModulePositions() { return modulePositions; }
  // Names of the laid modules in row order (the run summary's "moduleOrder").
  static const std::vector<std::string>& ModuleOrder() { return moduleOrder; }
  // Where a revived character is placed: standing on the floor at the start of its
  // stretch, as it stands at "zero" when a level starts (GameManager::kPlayerOffset). In
  // the endless scene, at the start of the batch the character is in; with no positions
  // at all (tutorials), where it first stood.
  static eng::Vec3 GetRebornPoint();

  // Lays out the whole map; called once by startMap when both loads are in.
  void RoomRandomGenerate();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  friend struct MapGeneratorTestAccess;

  // Seeded uniform permutation (Fisher-Yates) of every element but the last: the module
  // the catalogue delivers last closes the level whatever the seed, and each order of
  // the others is equally likely (1 in 6 with four modules). A seed gives the same order
  // with every standard library (SeededRandom::Below).
  template <class T>
  void Shuffle(std::vector<T>& array) {
    eng::SeededRandom random(ShuffleSeed());
    for (int i = static_cast<int>(array.size()) - 2; i > 0; --i) {
      const int j = static_cast<int>(random.Below(static_cast<uint32_t>(i) + 1));
      std::swap(array[i], array[j]);
    }
  }
  static int ShuffleSeed();
  // Polls the two catalogue loads once per physics step, then lays out.
  eng::Routine startMap();
  // Instantiates a template at the cursor as a child of this object, activated.
  eng::Object* Place(const std::shared_ptr<eng::Prefab>& t, float advance);

  static inline std::vector<float> modulePositions;
  static inline std::vector<std::string> moduleOrder;
  bool startedOnce_ = false;
  // The file of each loaded module, for messages about it.
  std::vector<std::pair<const eng::Prefab*, std::string>> gridFiles_;
  eng::AsyncHandle<std::vector<std::shared_ptr<eng::Prefab>>> linkLoad_, mapLoad_;
  eng::AsyncHandle<std::vector<eng::ResourceLocation>> mapLocations_;
};

}  // namespace dichroma
