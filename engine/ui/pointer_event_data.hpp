#pragma once
// What a pointer handler is told: which finger (Input::kMouseFinger for the mouse) and
// where, in screen pixels from the bottom-left like Input's touch positions.
#include "engine/core/math.hpp"

namespace eng {

class Object;

struct PointerEventData {
  int fingerId = 0;
  Vec2 position;                   // pixels from the bottom-left
  Vec2 pressPosition;              // where the finger went down
  Vec2 delta;                      // pixels since the last event of this finger
  Object* pointerPress = nullptr;  // element that took the pointer-down (null before)
};

}  // namespace eng
