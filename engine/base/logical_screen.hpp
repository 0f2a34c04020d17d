#pragma once
// The logical screen: the world, the canvas and pointer positions are laid out in this
// 1920x1080 frame; a window or headless picture of another size letterboxes it.
#include "engine/base/math_types.hpp"

namespace eng {

inline constexpr int kLogicalWidth = 1920, kLogicalHeight = 1080;
inline constexpr Vec2 kLogicalSize{static_cast<float>(kLogicalWidth), static_cast<float>(kLogicalHeight)};

}  // namespace eng
