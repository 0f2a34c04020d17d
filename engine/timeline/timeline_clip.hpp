#pragma once
// One clip placed on a track: where it sits in the timeline and what it runs.
#include <memory>
#include <string>

#include "engine/timeline/clip_asset.hpp"

namespace eng {

class TimelineClip {
 public:
  double start = 0;     // seconds of timeline time
  double duration = 0;  // seconds, > 0
  std::string displayName;
  std::unique_ptr<ClipAsset> asset;

  double end() const { return start + duration; }
  // The clip covers [start, end): at its end time the next clip is already the one inside.
  bool Contains(double t) const { return t >= start && t < end(); }
};

}  // namespace eng
