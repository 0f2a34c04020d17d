#pragma once
// The logical screen (kLogicalSize, LogicalSizeFor). It lives in
// engine/base, below every module, because input lays pointer positions out in it too.
#include "engine/base/logical_screen.hpp"
#include "engine/core/math.hpp"
