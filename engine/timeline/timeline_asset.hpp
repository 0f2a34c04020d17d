#pragma once
// A timeline: tracks of clips on one time axis, in seconds. Loaded from JSON (format in
// engine/timeline/FORMAT.md) or built in code; played by a PlayableDirector. Playing
// never changes the asset: each playing copies the clips' template behaviours.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/registry.hpp"
#include "engine/timeline/track_asset.hpp"

namespace eng {

class Log;

class TimelineAsset : public Asset {
 public:
  std::vector<std::unique_ptr<TrackAsset>> tracks;
  double authoredDuration = 0;  // seconds; 0 or less: the end of the last clip

  // Longer of the authored duration and the end of the last clip.
  double duration() const;

  template <class T = TrackAsset>
  T& AddTrack(std::string name) {
    auto t = std::make_unique<T>();
    t->name = std::move(name);
    T& ref = *t;
    tracks.push_back(std::move(t));
    return ref;
  }
  // After building or loading: clips of every track by start time.
  void Finish();

  // Read the "tracks" array. A bad track or clip is left out and its fault appended as
  // "<pointer>: reason" (pointer relative to the document); the rest still loads.
  void ReadTracks(const json& v, LoadContext& ctx, const std::string& pointer, std::vector<std::string>& faults);
  // A whole timeline document. nullptr only when the document itself is unusable.
  static std::shared_ptr<TimelineAsset> FromJson(const json& doc, LoadContext& ctx, std::vector<std::string>& faults);
  // The one reader of timeline files, for LoadFile and the catalogue's "timeline" and
  // "data:TimelineAsset" assets (the timeline inside {"type": "TimelineAsset", "fields"}).
  // A bad track or clip is left out with "<path>: <pointer>: reason" in faults and the rest
  // loads: a story level keeps its good lines, and the author reads what to mend. nullptr
  // with err ("<path>: not valid JSON: ...") only when the file gives no timeline at all
  // (unreadable, not JSON, not an object).
  static std::shared_ptr<TimelineAsset> ReadFile(const std::string& path, LoadContext& ctx,
                                                 std::vector<std::string>& faults, std::string& err);
  // ReadFile with every fault logged as an error "timeline <path>: <pointer>: reason". ctx
  // resolves asset addresses inside clip fields (none: such fields fail).
  static std::shared_ptr<TimelineAsset> LoadFile(const std::string& path, Log& log, LoadContext* ctx = nullptr);
};

}  // namespace eng
