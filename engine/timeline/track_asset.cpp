/*
 * Appends clips to a track and orders them by start time; adding does not sort.
 */
#include "engine/timeline/track_asset.hpp"

#include <algorithm>

namespace eng {

TimelineClip& TrackAsset::AddClip(double start, double duration, std::unique_ptr<ClipAsset> asset,
                                  std::string displayName) {
  TimelineClip c;
  c.start = start;
  c.duration = duration;
  c.asset = std::move(asset);
  c.displayName = std::move(displayName);
  clips.push_back(std::move(c));
  // The reference points into the vector, so use it before the next AddClip or SortClips.
  return clips.back();
}

void TrackAsset::SortClips() {
  // Stable, so clips with equal starts keep their existing order.
  std::stable_sort(clips.begin(), clips.end(),
                   [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
}

}  // namespace eng
