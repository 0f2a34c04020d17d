#pragma once
// The endless mode's map: batches of three random map modules, each after a link room,
// laid ahead of the character without end; the batch before the character's is destroyed.
// Also turns the run's game time into the distance score (5.21 m per second) and keeps
// the best one under the preference key "farthestDistance".
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/async_handle.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace eng {
class Prefab;
}  // namespace eng

namespace eng {
class Text;
}

namespace dichroma {

class PlayerMovement;

class CreatEndlessMap : public eng::Component {
 public:
  // Where the first batch starts (editor); replaced at creation by the object "zero".
  eng::Handle<eng::Object> zero;
  // Modules to pick from: editor-set for the first batch, then every "Maps" template.
  std::vector<std::shared_ptr<eng::Prefab>> grids;
  // Newest batch: modules in slots 0-2, their link rooms in 3-5.
  std::vector<eng::Handle<eng::Object>> willDestory = std::vector<eng::Handle<eng::Object>>(6);
  // The batch before the newest, same slots; destroyed before the next batch is laid.
  std::vector<eng::Handle<eng::Object>> currentDestory = std::vector<eng::Handle<eng::Object>>(6);
  // Link room before each module: editor-set, then the catalogue's room for the speed.
  std::shared_ptr<eng::Prefab> linkRoom;
  std::vector<std::shared_ptr<eng::Prefab>> linkRooms;
  float roomlen = 50;  // x taken by every module
  float linklen = 30;  // x taken by every link room; replaced by the chosen room's length
  // Layout cursor: the end of the newest batch.
  eng::Vec3 nowPosition{};
  eng::Handle<eng::Text> distance;              // running score, "123m"
  eng::Handle<eng::Text> showFarthestDistance;  // stored best score
  float timer = 0;                              // game seconds the run has lasted (steps times the step length)
  // Physics steps the run has lasted: counted whole, so the score does not drift as a
  // float sum of 0.02 s would (-2.3 % after two hours).
  uint64_t steps = 0;
  // Once the character passes this x, the whole world moves back by whole batches
  // (floats are spaced 0.031 units at x = 262,144, and Box2D misses contacts there).
  float recentreAt = 4096;
  // x the world has moved by in all (negative: moved back); the run's true x is x - this.
  double shifted = 0;
  int score = 0;  // metres
  // The object whose x decides when the next batch is laid (editor).
  eng::Handle<eng::Object> player;
  bool linkReady = false;
  bool mapReady = false;
  bool isFirst = false;  // false until the first batch has been laid

  // The game manager's character (null until it exists).
  class PlayerMovement* PlayerMovement() const;

  // The origin of the batch that holds x (its first link room): the revival stands the
  // character on it. False when no batch is laid.
  bool RebornPointFor(float x, eng::Vec3& out) const;

  // Moves every object of the scene's world (not its interface) by dx along x, and what
  // remembers world positions with it. Invisible: everything keeps its place relative to
  // everything else, the camera included.
  void ShiftWorld(float dx);

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  void Creat();
  void DestoryTheOld();
  // The object whose x drives the layout: `player`, else the character.
  eng::Object* Runner() const;
  eng::AsyncHandle<std::vector<std::shared_ptr<eng::Prefab>>> linkLoad_, mapLoad_;
};

}  // namespace dichroma
