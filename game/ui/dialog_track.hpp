#pragma once
// Timeline track kind that carries DialogClip clips.
#include "engine/timeline/track_asset.hpp"

namespace dichroma {

class DialogTrack : public eng::TrackAsset {};

}  // namespace dichroma
