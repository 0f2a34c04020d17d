/*
 * Makes the director and the timeline asset loadable by field name and adds the system that
 * advances directors. Plain members are bound directly, while tracks gets its own reader and
 * writer because the classes of its tracks and clips are chosen by kind name through the
 * TimelineRegistry.
 */
#include "engine/timeline/module.hpp"

#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/timeline/playable_director.hpp"
#include "engine/timeline/timeline_registry.hpp"
#include "engine/timeline/timeline_system.hpp"

namespace eng::timeline {

void RegisterTypes(TypeRegistry& reg) {
  reg.Component<PlayableDirector>("PlayableDirector")
      .Field("playableAsset", &PlayableDirector::playableAsset)
      .Field("playOnAwake", &PlayableDirector::playOnAwake)
      .Field("timeUpdateMode", &PlayableDirector::timeUpdateMode)
      .Field("extrapolationMode", &PlayableDirector::extrapolationMode)
      .Field("initialTime", &PlayableDirector::initialTime);

  // Timeline files as catalogue data assets: {"duration": s, "tracks": [...]}.
  auto tl = reg.DataAsset<TimelineAsset>("TimelineAsset");
  tl.Field("duration", &TimelineAsset::authoredDuration);
  FieldInfo tracks;
  tracks.name = "tracks";
  tracks.typeName = "tracks";
  // Bad tracks and clips are left out and logged one by one; the timeline still loads.
  tracks.set = [](void* obj, const json& v, LoadContext& ctx) -> std::string {
    // Faults are logged here and an empty string is returned whatever was found. Without a current
    // runtime they are dropped.
    std::vector<std::string> faults;
    static_cast<TimelineAsset*>(obj)->ReadTracks(v, ctx, "/tracks", faults);
    if (auto* rt = Runtime::CurrentOrNull())
      for (auto& f : faults) rt->log().Error("timeline " + ctx.file + ": " + f);
    return {};
  };
  tracks.get = [](const void* obj) -> json {
    json a = json::array();
    for (auto& t : static_cast<const TimelineAsset*>(obj)->tracks) {
      json tj = {{"type", t->kindName}, {"name", t->name}, {"clips", json::array()}};
      for (auto& c : t->clips) {
        json cj = {{"type", c.asset ? c.asset->kindName : ""}, {"start", c.start}, {"duration", c.duration}};
        // A clip without an asset, or of a kind that is not registered, is written without fields.
        if (c.asset)
          if (auto* k = TimelineRegistry::Find(TimelineRole::Clip, c.asset->kindName))
            cj["fields"] = TimelineRegistry::WriteFields(*k, c.asset.get());
        tj["clips"].push_back(std::move(cj));
      }
      a.push_back(std::move(tj));
    }
    return a;
  };
  tl.info().fields.push_back(std::move(tracks));
  tl.AfterLoad([](TimelineAsset& a) { a.Finish(); });
}

// Has to run before directors are enabled: OnEnable looks the system up once, and a director that
// finds none is not advanced by it.
void Install(Runtime& rt) { rt.AddSystem<TimelineSystem>(rt); }

}  // namespace eng::timeline
