#pragma once
// Holds the base speed: the chosen running speed to which the character's run speed
// returns after stops, bumps and springs. Lives from its first use to the end of the
// process; restores the speed (and the list position) from the player's record.
#include "game/core/singleton.hpp"

namespace dichroma {

class SpeedController : public Singleton<SpeedController> {
 public:
  // Test mode: start at testSpeed instead of the stored speed (authored).
  bool isTest = false;
  float testSpeed = 0;

  float StableSpeed() const { return stableSpeed; }
  void SetSpeed(float speed) { stableSpeed = speed; }
  void ModifySpeed(float speed) { stableSpeed += speed; }

 protected:
  void Awake() override;

 private:
  float stableSpeed = 0;
};

}  // namespace dichroma
