#pragma once
// Stacks the children of an element top to bottom: a list of entries, a column of buttons.
// Every active child with a UIRect takes its place in hierarchy order and keeps its own
// size; inactive children and children without a UIRect are passed over. The horizontal
// part of childAlignment places each child across the inner width, the vertical part
// places the whole stack in the inner height (Upper: from the top).
//
// The UI system lays the group out each time it walks the tree (before hit-testing and
// before drawing), so children added, removed, resized or toggled take their places in
// the frame they change. A laid-out child's anchors move to the group's top-left corner;
// its pivot stays.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/rect_offset.hpp"
#include "engine/ui/text_anchor.hpp"

namespace eng {

class Runtime;
class TypeRegistry;

class VerticalLayoutGroup : public Component {
 public:
  RectOffset padding;  // canvas units inside the group's rect
  float spacing = 0;   // canvas units between neighbouring children
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Lays the children out in the group's current rect now (the UI system does this on
  // its own; code that reads child rects before the next frame may call it).
  void Layout();
  // Lays the children out in this rect of the group (canvas units).
  void LayoutIn(const Rect& own);
  // Height the laid-out children and the padding take (canvas units), as of the last layout.
  float contentHeight() const { return contentHeight_; }

  static void Register(TypeRegistry& reg);
  // Whether any group of this runtime is active and enabled (the UI system then walks the
  // tree every frame, pointer input or not).
  static bool AnyEnabled(const Runtime& rt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float contentHeight_ = 0;
  static inline std::vector<VerticalLayoutGroup*> enabled_;
};

}  // namespace eng
