#pragma once
// A spike with a colour of its own (random at creation) that flips on the shared clock of
// the metabolic spike manager. Live (collider on, alpha 1) only while not in a safe period
// and its colour equals the character's; otherwise a ghost (collider off, alpha 0.4).
#include <memory>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"

namespace eng {
class Collider2D;
class Sprite;
class SpriteRenderer;
}  // namespace eng

namespace dichroma {

class MetabolicSpike : public eng::Component {
 public:
  // Animator parameter of the bool "isBEblue".
  static constexpr int IsBEblue = eng::Animator::StringToHash("isBEblue");
  // Pictures shown while red and while blue.
  std::shared_ptr<eng::Sprite> red;
  std::shared_ptr<eng::Sprite> blue;

  void Awake() override;
  void Update() override;

  bool SelfIsRed() const { return selfIsRed; }
  bool IsSafe() const { return safe; }
  // Live: collider on and opaque.
  bool IsLive() const;

 private:
  void SwitchColor();
  void OnSafeTime(float safeTime);
  eng::Routine SafeTime(float t);
  // Picture, animator flag, collider and colour from the spike's state and the colour flag.
  void Apply();

  eng::SpriteRenderer* sprite = nullptr;
  eng::Collider2D* coll = nullptr;
  eng::Animator* anim = nullptr;
  eng::Color transparentColor;
  eng::Color solidColor;
  bool selfIsRed = false;
  bool safe = false;
};

}  // namespace dichroma
