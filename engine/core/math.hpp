#pragma once
// Small value types shared by every engine module (vectors, colours, rectangles) and
// the helpers on them.
#include <algorithm>
#include <cmath>

#include "engine/base/math_types.hpp"

namespace eng {

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

// Critically damped spring towards target (Game Programming Gems 4, 1.10).
// smoothTime: seconds to reach the target roughly; velocity is carried between calls.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = INFINITY);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);

}  // namespace eng
