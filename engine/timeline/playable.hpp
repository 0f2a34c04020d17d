#pragma once
// One clip's node in a director's built graph: the clip, its behaviour instance and
// whether it is effectively playing. Lives from Play until the graph is torn down.
#include <memory>

#include "engine/timeline/playable_behaviour.hpp"
#include "engine/timeline/timeline_clip.hpp"
#include "engine/timeline/track_asset.hpp"

namespace eng {

class PlayableDirector;

class Playable {
 public:
  Playable(PlayableDirector& director, const TrackAsset& track, const TimelineClip& clip,
           std::unique_ptr<PlayableBehaviour> behaviour)
      : director_(&director), track_(&track), clip_(&clip), behaviour_(std::move(behaviour)) {}

  // The graph's resolver: the director that plays it.
  PlayableDirector* GetResolver() const { return director_; }
  const TrackAsset& track() const { return *track_; }
  const TimelineClip& clip() const { return *clip_; }
  PlayableBehaviour* behaviour() const { return behaviour_.get(); }
  template <class B>
  B* GetBehaviour() const {
    return dynamic_cast<B*>(behaviour_.get());
  }
  // Between its play and its stop notification.
  bool playing() const { return playing_; }
  // Seconds into the clip at the director's current time, clamped to 0..duration.
  double GetTime() const;
  double GetDuration() const { return clip_->duration; }

 private:
  friend class PlayableDirector;
  PlayableDirector* director_;
  const TrackAsset* track_;
  const TimelineClip* clip_;
  std::unique_ptr<PlayableBehaviour> behaviour_;
  bool playing_ = false;
};

}  // namespace eng
