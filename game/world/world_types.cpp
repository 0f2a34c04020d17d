#include "game/world/world_types.hpp"

#include <memory>
#include <tuple>

#include "engine/assets/tiled_importer.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/platform/state_report.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/text.hpp"
#include "game/world/color_follower.hpp"
#include "game/world/goal.hpp"
#include "game/world/goal1.hpp"
#include "game/world/item_move.hpp"
#include "game/world/metabolic_spike.hpp"
#include "game/world/metabolic_spike_manager.hpp"
#include "game/world/spike.hpp"
#include "game/world/spring.hpp"

namespace dichroma {

void RegisterWorldTypes(eng::TypeRegistry& reg) {
  // The names content gives the colour follower, each with its colour (and tint) preset.
  for (auto [name, red, tint] : {std::tuple{"Red", true, false},
                                 {"Blue", false, false},
                                 {"REDchangeColor", true, true},
                                 {"RedForTileMap", true, false},
                                 {"BlueForTileMap", false, false}}) {
    // named copies: clang before 16 cannot capture structured bindings (the web build)
    reg.Component<ColorFollower>(name).info().createComponent = [isRed = red, tinted = tint] {
      auto c = std::make_unique<ColorFollower>();
      c->red = isRed;
      c->tint = tinted;
      return std::unique_ptr<eng::Component>(std::move(c));
    };
  }
  // registered last, so messages and the run summary name the class by this name
  reg.Component<ColorFollower>("ColorFollower").Field("red", &ColorFollower::red).Field("tint", &ColorFollower::tint);
  reg.Component<Spike>("Spike").Field("alphaEqualsOne", &Spike::alphaEqualsOne).Field("isNormal", &Spike::isNormal);
  // A manager placed in a level wakes before its spikes, as one made on demand by the
  // first spike does: the clock's first flip comes before any spike has registered.
  reg.Component<MetabolicSpikeManager>("MetabolicSpikeManager")
      .Field("safeTime", &MetabolicSpikeManager::safeTime)
      .Field("changeTime", &MetabolicSpikeManager::changeTime)
      .Order(-50);
  reg.Component<MetabolicSpike>("MetabolicSpike")
      .Field("red", &MetabolicSpike::red)
      .Field("blue", &MetabolicSpike::blue);
  reg.Component<Spring>("Spring");
  reg.Component<ItemMove>("ItemMove");
  reg.Component<Goal>("Goal");
  reg.Component<Goal1>("Goal1")
      .Field("Boy", &Goal1::Boy)
      .Field("pauseButton", &Goal1::pauseButton)
      .Field("keepOn", &Goal1::keepOn)
      .Field("showLevel", &Goal1::showLevel)
      .Field("tips", &Goal1::tips);

  // Tiled tile layers with a "colour" property get the matching colour follower.
  eng::TiledImportOptions::Defaults().colorComponents = {{"red", {"RedForTileMap"}}, {"blue", {"BlueForTileMap"}}};
}

void RegisterWorldState() {
  static bool added = false;
  if (added) return;
  added = true;
  eng::StateReport::AddWriter([](nlohmann::json& game) {
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    // look only: a summary never creates the manager
    if (!rt || !MetabolicSpikeManager::HasInstance()) return;
    MetabolicSpikeManager* m = MetabolicSpikeManager::Instance();
    int live = 0;
    for (auto* s : rt->FindObjectsOfType<MetabolicSpike>()) live += s->IsLive() ? 1 : 0;
    game["metabolic"] = {{"countdown", m->Countdown()}, {"spikes", m->SpikeCount()}, {"live", live}};
  });
}

}  // namespace dichroma
