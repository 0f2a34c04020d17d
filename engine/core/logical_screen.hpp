#pragma once
// The logical 1920x1080 screen (kLogicalWidth, kLogicalHeight, kLogicalSize). It lives in
// engine/base, below every module, because input lays pointer positions out in it too.
#include "engine/base/logical_screen.hpp"
#include "engine/core/math.hpp"
