#pragma once
// The collectable item: touching it counts one for the level and gives the character one
// more stored mid-air jump; its collect animation ends by calling Finish().
#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "game/collect/i_collectable.hpp"

namespace dichroma {

class CollCube : public eng::Component, public ICollectable {
 public:
  eng::Handle<eng::Animator> animator;
  // Hash of the animator trigger "collect".
  int collect = eng::Animator::StringToHash("collect");
  // Collected at least once (it stays until its collect animation ends).
  bool taken = false;

  void Collect() override;
  // Animation event at the end of the collect clip: removes the item.
  void Finish();

 protected:
  void Awake() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;
};

}  // namespace dichroma
