#pragma once
// Runs the spawn routine: one pass per frame at the end of the frame, each point passing
// with a coin toss (residues 50-99 of a draw mod 100), until enough items exist or the
// points run out.
#include <memory>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/routine.hpp"
#include "game/collect/spawn_point.hpp"
#include "game/core/singleton.hpp"

namespace eng {
class Prefab;
}  // namespace eng

namespace dichroma {

class SpawnFactor : public Singleton<SpawnFactor> {
 public:
  void SpownCollections(std::shared_ptr<eng::Prefab> collection, int totalCount,
                        std::vector<eng::Handle<SpawnPoint>> points);

  // The spawn routine; its first step runs inside StartCoroutine, so it copies the
  // points before the caller can change them.
  eng::Routine spown(std::shared_ptr<eng::Prefab> collection, int totalCount,
                     std::vector<eng::Handle<SpawnPoint>> points);
};

}  // namespace dichroma
