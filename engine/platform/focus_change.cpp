/*
 * Applies a focus change in a fixed order: flag, then input release, then the callback, which
 * therefore sees both done.
 */
#include "engine/platform/focus_change.hpp"

#include "engine/core/platform.hpp"
#include "engine/input/input.hpp"

namespace eng {

bool ApplyFocusChange(Platform& platform, Input& input, bool focused) {
  if (platform.focusLost == !focused) return false;
  platform.focusLost = !focused;
  if (!focused) input.ClearAll();
  if (platform.onFocusChanged) platform.onFocusChanged(focused);
  return true;
}

}  // namespace eng
