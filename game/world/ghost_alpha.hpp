#pragma once
// Opacity of a block, tile layer or spike of the other colour: a see-through ghost that
// still shows where it stands.
namespace dichroma {

inline constexpr float kGhostAlpha = 0.4f;

}  // namespace dichroma
