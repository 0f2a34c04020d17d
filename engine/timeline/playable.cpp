/*
 * At director time 7, a clip starting at 5 reads 2 seconds.
 */
#include "engine/timeline/playable.hpp"

#include <algorithm>

#include "engine/timeline/playable_director.hpp"

namespace eng {

double Playable::GetTime() const { return std::clamp(director_->time() - clip_->start, 0.0, clip_->duration); }

}  // namespace eng
