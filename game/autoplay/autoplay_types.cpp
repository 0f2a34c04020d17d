/*
 * Connects the autoplayer to the program: its cue class to the registry, its counts to the state
 * summary, and the system itself to a runtime started with the option. The summary writer finds
 * the autoplayer through the current runtime on each run and adds nothing when there is none.
 */
#include "game/autoplay/autoplay_types.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/platform/app_runner.hpp"
#include "engine/platform/state_report.hpp"
#include "game/autoplay/autoplay_cue.hpp"
#include "game/autoplay/autoplayer.hpp"

namespace dichroma {

void RegisterAutoplayTypes(eng::TypeRegistry& reg) {
  reg.Component<AutoplayCue>("AutoplayCue").Field("action", &AutoplayCue::action).Field("speeds", &AutoplayCue::speeds);
}

void RegisterAutoplayState() {
  eng::StateReport::AddWriter([](nlohmann::json& game) {
    auto* rt = eng::Runtime::CurrentOrNull();
    auto* a = rt ? rt->Get<Autoplayer>() : nullptr;
    if (!a) return;
    const auto& c = a->counts();
    game["autoplay"] = {
        {"jumps", c.jumps},          {"airJumps", c.airJumps},       {"missedAirJumps", c.missedAirJumps},
        {"switches", c.switches},    {"missedJumps", c.missedJumps}, {"hints", c.hints},
        {"dialogTaps", c.dialogTaps}};
  });
}

void InstallAutoplay(eng::Runtime& rt) {
  const eng::AppOptions* o = eng::RunningAppOptions();
  // The Get test keeps an autoplayer the runtime already has, along with its counts and steps,
  // instead of adding a second.
  if (o && o->autoplay && !rt.Get<Autoplayer>()) rt.AddSystem<Autoplayer>(rt);
}

}  // namespace dichroma
