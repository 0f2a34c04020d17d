#pragma once
// Lays out a story level at scene start: the link room for the current speed and the
// level's map modules from the catalogue, shuffled by the game manager's seed, end to end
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
#include "engine/core/object_template.hpp"
#include "engine/core/random.hpp"
#include "engine/core/routine.hpp"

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

  // Index into modulePositions of the stretch the character is in (process-wide).
  static inline int currentModuleIndex = 0;

  // World x of the start of each stretch; cleared and refilled by each layout.
  static std::vector<float>& ModulePositions() { return modulePositions; }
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

  // Seeded in-place permutation: r in [0, n - i - 1), so the last element never moves.
  template <class T>
  void Shuffle(std::vector<T>& array) {
    eng::SeededRandom random(ShuffleSeed());
    const int n = static_cast<int>(array.size());
    for (int i = 0; i < n; ++i) {
      const int r = random.Next(n - i - 1);
      const int j = i + r;
      std::swap(array[i], array[j]);
    }
  }
  static int ShuffleSeed();
  // Polls the two catalogue loads once per physics step, then lays out.
  eng::Routine startMap();
  // Instantiates a template at the cursor as a child of this object, activated.
  eng::Object* Place(const std::shared_ptr<eng::Prefab>& t, float advance);

  static inline std::vector<float> modulePositions;
  bool startedOnce_ = false;
  eng::AsyncHandle<std::vector<std::shared_ptr<eng::Prefab>>> linkLoad_, mapLoad_;
  eng::AsyncHandle<std::vector<eng::ResourceLocation>> mapLocations_;
};

}  // namespace dichroma
