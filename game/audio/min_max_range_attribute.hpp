#pragma once
// Authoring bounds of a RangedFloat field: the content check keeps both values within
// [Min, Max]. No effect while the game runs.
namespace dichroma {

class MinMaxRangeAttribute {
 public:
  constexpr MinMaxRangeAttribute(float min, float max) : Min_(min), Max_(max) {}
  constexpr float Min() const { return Min_; }
  constexpr float Max() const { return Max_; }
  constexpr bool Contains(float v) const { return v >= Min_ && v <= Max_; }

 private:
  float Min_;
  float Max_;
};

}  // namespace dichroma
