/*
 * Registers Demo under a fixed type name and binds its public data members to field names. The
 * names are plain strings, so renaming a member in C++ leaves the registered name as it was, and a
 * new member stays unregistered until it gets its own entry.
 */
#include "game/demo/demo_types.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "game/demo/demo.hpp"

namespace dichroma {

void RegisterDemoTypes(eng::TypeRegistry& reg) {
  // The private timers, flags and sound indices are left out, so they begin at the initial values
  // given in the class.
  reg.Component<Demo>("Demo")
      .Field("audioSource", &Demo::audioSource)
      .Field("jumpSounds", &Demo::jumpSounds)
      .Field("playerSprites", &Demo::playerSprites)
      .Field("player", &Demo::player)
      .Field("playerRenderer", &Demo::playerRenderer)
      .Field("explosionSounds", &Demo::explosionSounds)
      .Field("explosionSprites", &Demo::explosionSprites)
      .Field("explosionRenderer", &Demo::explosionRenderer)
      .Field("coinSounds", &Demo::coinSounds)
      .Field("coinSprites", &Demo::coinSprites)
      .Field("coinRenderer", &Demo::coinRenderer)
      .Field("powerUpSounds", &Demo::powerUpSounds)
      .Field("powerUpSprites", &Demo::powerUpSprites)
      .Field("powerUpRenderer", &Demo::powerUpRenderer)
      .Field("gameOverSounds", &Demo::gameOverSounds)
      .Field("gameOverSprites", &Demo::gameOverSprites)
      .Field("gameOverRenderer", &Demo::gameOverRenderer)
      .Field("gameOverGo", &Demo::gameOverGo)
      .Field("laserSounds", &Demo::laserSounds)
      .Field("laserTemplate", &Demo::laserTemplate)
      .Field("laserSpawnPosition", &Demo::laserSpawnPosition);
}

}  // namespace dichroma
