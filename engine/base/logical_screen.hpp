#pragma once
// The logical screen: the world, the canvas and pointer positions are laid out in this
// frame, 1080 units high. It is 1920 wide (16:9) unless the picture is wider: a phone's
// 19.5:9 screen gets 2340x1080 and is filled, up to 2592 (2.4:1); a picture of another
// shape letterboxes the frame.
#include <cmath>

#include "engine/base/math_types.hpp"

namespace eng {

inline constexpr int kLogicalWidth = 1920, kLogicalHeight = 1080;
inline constexpr Vec2 kLogicalSize{static_cast<float>(kLogicalWidth), static_cast<float>(kLogicalHeight)};
inline constexpr int kMaxLogicalWidth = 2592;

// The logical frame for a picture of w x h pixels (a 0 or negative size: 1920x1080).
inline Vec2 LogicalSizeFor(int w, int h) {
  if (w <= 0 || h <= 0) return kLogicalSize;
  const double width = std::round(static_cast<double>(kLogicalHeight) * w / h);
  if (width <= kLogicalWidth) return kLogicalSize;
  return {static_cast<float>(width < kMaxLogicalWidth ? width : kMaxLogicalWidth), static_cast<float>(kLogicalHeight)};
}

}  // namespace eng
