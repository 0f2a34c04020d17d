/*
 * Spreads a level's collectables over its spawn points by repeated coin tosses. Each pass waits
 * for the end of the frame, offers every remaining point a toss and drops the used ones, so a
 * point gets at most one item.
 */
#include "game/collect/spawn_factor.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/random.hpp"
#include "engine/core/runtime.hpp"

namespace dichroma {

void SpawnFactor::SpownCollections(std::shared_ptr<eng::Prefab> collection, int totalCount,
                                   std::vector<eng::Handle<SpawnPoint>> points) {
  StartCoroutine(spown(std::move(collection), totalCount, std::move(points)));
}

eng::Routine SpawnFactor::spown(std::shared_ptr<eng::Prefab> collection, int totalCount,
                                std::vector<eng::Handle<SpawnPoint>> points) {
  auto& rt = runtime();
  std::vector<eng::Handle<SpawnPoint>> tempPoints = points;
  // seeded from the run's generator, so --random-seed repeats the spawns too
  eng::SeededRandom random(rt.random().Range(0, std::numeric_limits<int>::max()));
  int count = 0;
  if (!collection && totalCount > 0) {
    rt.log().Error("SpawnFactor: no collectable template; nothing is spawned");
    co_return;
  }
  for (;;) {
    // Checked before the first wait, so a total of 0 ends the routine at once.
    if (count >= totalCount) co_return;
    co_await eng::WaitForEndOfFrame();
    if (tempPoints.empty()) co_return;
    std::vector<bool> used(tempPoints.size(), false);
    for (size_t i = 0; i < tempPoints.size(); ++i) {
      SpawnPoint* p = tempPoints[i].Get();
      if (!p) {
        used[i] = true;  // its module is gone: drop it
        continue;
      }
      // A draw of 1249 leaves 49 and the point waits for the next pass; 1250 leaves 50 and spawns.
      const int r = random.Next();
      // single precision on purpose: residues 50 to 99 pass
      if (static_cast<float>(r % 100) * 0.01f >= 0.5f) {
        rt.Instantiate(*collection, &p->object());
        ++count;
        used[i] = true;
        rt.log().Message("生成收集品");
      }
      if (count >= totalCount) break;
    }
    size_t k = 0;
    // Erasing waits until the pass is over, so indices in used keep matching; k follows the
    // elements as they are visited.
    std::erase_if(tempPoints, [&](const eng::Handle<SpawnPoint>&) { return used[k++]; });
  }
}

}  // namespace dichroma
