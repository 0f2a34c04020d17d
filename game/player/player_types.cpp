/*
 * Makes the player components known to the engine by string name, so that authored data and
 * animation events can reach C++ members, and reports the live character's state.
 * RegisterPlayerTypes ties field names to member pointers, sets execution orders where one
 * component must act before another, and maps event names to methods. RegisterPlayerState installs
 * a writer that looks the character up afresh whenever it is called.
 */
#include "game/player/player_types.hpp"

#include "engine/anim/animation_events.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/platform/state_report.hpp"
#include "game/audio/audio_event.hpp"
#include "game/player/color_change_fx.hpp"
#include "game/player/death_fx.hpp"
#include "game/player/fx_change.hpp"
#include "game/player/player_animation.hpp"
#include "game/player/player_movement.hpp"
#include "game/player/step_bump.hpp"

namespace dichroma {

void RegisterPlayerTypes(eng::TypeRegistry& reg) {
  // The character acts before the colour-following world (order 0) so a switch made in a
  // physics step reaches every block in that same step; after the game manager (-100).
  reg.Component<PlayerMovement>("PlayerMovement")
      .Field("redController", &PlayerMovement::redController)
      .Field("blueController", &PlayerMovement::blueController)
      .Field("speed", &PlayerMovement::speed)
      .Field("jumpForce", &PlayerMovement::jumpForce)
      .Field("groundCheck", &PlayerMovement::groundCheck)
      .Field("checkRadius", &PlayerMovement::checkRadius)
      .Field("checkRadiusCompensate", &PlayerMovement::checkRadiusCompensate)
      .Field("jumpBufferTime", &PlayerMovement::jumpBufferTime)
      .Field("coyoteTime", &PlayerMovement::coyoteTime)
      .Field("groundLayer", &PlayerMovement::groundLayer)
      .Field("doubleJumpTimes", &PlayerMovement::doubleJumpTimes)
      .Field("dust", &PlayerMovement::dust)
      .Order(-10);
  reg.Component<PlayerMovement::act>("PlayerMovement.act");
  // Between PlayerMovement (-10) and the world (0), so it runs after the character has acted and
  // before the blocks follow.
  reg.Component<PlayerAnimation>("PlayerAnimation").Order(-5);
  reg.Component<DeathFX>("DeathFX")
      .Field("hit", &DeathFX::hit)
      .Field("hitSeconds", &DeathFX::hitSeconds)
      .Field("hitScale", &DeathFX::hitScale)
      .Field("shakeUnits", &DeathFX::shakeUnits)
      .Field("shakeSeconds", &DeathFX::shakeSeconds);
  reg.Component<FXChange>("FXChange")
      .Field("charaIn", &FXChange::charaIn)
      .Field("turnBlueFX", &FXChange::turnBlueFX)
      .Field("turnRedFX", &FXChange::turnRedFX);
  reg.Component<ColorChangeFX>("ColorChangeFX");
  // blockedShare is a fraction, not a distance: at speed 8 and a 0.02 s step, 0.25 counts a move
  // under 0.04 units as blocked.
  reg.Component<StepBump>("StepBump")
      .Field("effect", &StepBump::effect)
      .Field("sound", &StepBump::sound)
      .Field("offsetX", &StepBump::offsetX)
      .Field("offsetY", &StepBump::offsetY)
      .Field("blockedShare", &StepBump::blockedShare)
      .Field("showSeconds", &StepBump::showSeconds)
      .Field("rearmSeconds", &StepBump::rearmSeconds)
      .Field("giveUpSeconds", &StepBump::giveUpSeconds)
      .Field("giveUpUnits", &StepBump::giveUpUnits);

  // The string is the key an animation event is matched by, so renaming the method is harmless
  // while changing the string is not.
  eng::AnimationEvents::Register<PlayerMovement>("SetDustFX", &PlayerMovement::SetDustFX);
  eng::AnimationEvents::Register<PlayerMovement>("AnimDone", &PlayerMovement::AnimDone);
  eng::AnimationEvents::Register<ColorChangeFX>("Finish", &ColorChangeFX::Finish);
}

void RegisterPlayerState() {
  static bool added = false;
  if (added) return;
  added = true;
  // Captures nothing and finds the runtime and the character on each call, so it holds no pointer
  // across a scene change. If either is absent, the entry is left out.
  eng::StateReport::AddWriter([](nlohmann::json& game) {
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    if (!rt) return;
    PlayerMovement* p = rt->FindObjectOfType<PlayerMovement>(true);
    if (!p) return;
    // Assigns the whole entry, so it has to come before "bumps" is added; the other way round
    // would drop that count.
    game["playerMotion"] = {
        {"canJump", p->CanJump()}, {"isSpring", p->isSpring}, {"isAnimDone", p->isAnimDone}, {"enabled", p->enabled()}};
    if (auto* b = p->GetComponent<StepBump>()) game["playerMotion"]["bumps"] = b->bumps();
  });
}

}  // namespace dichroma
