/*
 * Connects the game's component types, installers and state writers to the engine. SetupGame makes
 * sure the types are registered, installs autoplay and the rotate prompt into the given runtime,
 * then adds the state writers. Static flags let types and writers in once per process, while the
 * two installs run on every call.
 */
#include "game/game.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/runtime.hpp"
#include "game/ads/ads_types.hpp"
#include "game/audio/audio_types.hpp"
#include "game/autoplay/autoplay_types.hpp"
#include "game/collect/collect_types.hpp"
#include "game/demo/demo_types.hpp"
#include "game/diag/diag_types.hpp"
#include "game/flow/flow_types.hpp"
#include "game/maps/maps_types.hpp"
#include "game/player/player_types.hpp"
#include "game/ui/rotate_prompt.hpp"
#include "game/ui/ui_types.hpp"
#include "game/world/world_types.hpp"

namespace dichroma {

void RegisterGameTypes() {
  static bool done = false;
  // Lets RegisterGameTypes be called directly and again through SetupGame without a type being
  // registered twice.
  if (done) return;
  done = true;
  auto& reg = eng::TypeRegistry::Get();
  RegisterFlowTypes(reg);
  RegisterPlayerTypes(reg);
  RegisterWorldTypes(reg);
  RegisterMapsTypes(reg);
  RegisterCollectTypes(reg);
  RegisterUiTypes(reg);
  RegisterAudioTypes(reg);
  RegisterDiagTypes(reg);
  RegisterAdsTypes(reg);
  RegisterDemoTypes(reg);
  RegisterAutoplayTypes(reg);
}

void SetupGame(eng::Runtime& rt) {
  RegisterGameTypes();
  // Both act on rt, so they stay above the early return below.
  InstallAutoplay(rt);
  InstallRotatePrompt(rt);
  // entries of the --state run summary, once per process
  static bool stateWriters = false;
  if (stateWriters) return;
  stateWriters = true;
  RegisterFlowState();
  RegisterPlayerState();
  RegisterWorldState();
  RegisterMapsState();
  RegisterCollectState();
  RegisterUiState();
  RegisterAudioState();
  RegisterAdsState();
  RegisterAutoplayState();
}

}  // namespace dichroma
