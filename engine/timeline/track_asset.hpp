#pragma once
// Base of track kinds: an ordered row of clips. Game code derives its track kinds from it
// and registers them with TimelineRegistry::RegisterTrack.
#include <memory>
#include <string>
#include <vector>

#include "engine/timeline/timeline_clip.hpp"

namespace eng {

class TrackAsset {
 public:
  virtual ~TrackAsset() = default;
  std::string name;
  std::string kindName;             // registered track kind, set by the loader
  bool muted = false;               // a muted track is left out of the graph
  std::vector<TimelineClip> clips;  // by start time once the timeline is finished

  // Build in code (tests, tools). Returns the new clip.
  TimelineClip& AddClip(double start, double duration, std::unique_ptr<ClipAsset> asset, std::string displayName = {});
  void SortClips();
};

}  // namespace eng
