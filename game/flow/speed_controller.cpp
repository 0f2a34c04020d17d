#include "game/flow/speed_controller.hpp"

#include <cmath>

#include "engine/core/runtime.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"

namespace dichroma {

void SpeedController::Awake() {
  Singleton::Awake();
  auto& rt = runtime();
  const float stored = PlayerData::TempData().currentSpeed;
  if (isTest) {
    stableSpeed = testSpeed;
  } else if (stored > 0) {
    stableSpeed = stored;
    // move the list position forward to the entry of the stored speed
    auto* gm = GameManager::Instance();
    const ConfigInfo* c = &gm->CurConfig();
    while (std::fabs(c->Speed - stableSpeed) > 0.01f) {
      const int before = GameManager::_index;
      c = &gm->NextConfig();
      if (GameManager::_index == before) {
        // at the last entry: no entry from the old position on has this speed (the
        // completion panel's "higher" stores 10, which the list may lack)
        rt.log().Warning("SpeedController: no speed entry from the current position on matches the stored speed " +
                         PlayerData::FloatText(stableSpeed) + "; keeping it as the base speed at the last entry");
        break;
      }
    }
  } else {
    stableSpeed = GameManager::Instance()->CurConfig().Speed;
  }
  rt.DontDestroyOnLoad(&object());
}

}  // namespace dichroma
