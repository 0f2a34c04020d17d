#pragma once
// A vertical scrolling list: the element is the viewport, `content` (a child, usually a
// VerticalLayoutGroup) is as tall as what it holds and slides up and down inside it. What
// lies outside the viewport is neither drawn nor hit. A finger or the mouse drags it (a
// press that turns into a drag clicks nothing), the wheel scrolls it, and the UI system
// scrolls it to show the control that has the keyboard focus.
//
// The UI system places the content each time it walks the tree (before the content's own
// layout), so entries added at any time take part in the next frame.
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/pointer_handlers.hpp"

namespace eng {

class TypeRegistry;
class UIRect;

class ScrollRect : public Component, public IDragHandler {
 public:
  // ---- authored ----
  Handle<UIRect> content;
  // Optional: the thumb of a scroll bar, a child of the bar's track. Its span of the track
  // is the part of the content in view; the track shows only while there is more to see.
  Handle<UIRect> scrollbar;
  float wheelStep = 90;  // canvas units per wheel notch (about one entry and a half)
  float margin = 12;     // canvas units kept between a focused entry and the viewport's edge

  // Canvas units the content is scrolled up from its top position; 0 shows the top.
  float offset() const { return offset_; }
  void SetOffset(float v);
  // Largest offset: how much taller the content is than the viewport (as last placed).
  float maxOffset() const { return maxOffset_; }
  // Scrolls the least that shows this element (a descendant) whole.
  void ScrollToShow(const UIRect& element);
  void Scroll(float canvasUnits) { SetOffset(offset_ + canvasUnits); }

  // Places the content in the viewport's rect (canvas units); the UI system calls it.
  void Place(const Rect& viewport);

  void OnDrag(PointerEventData& e) override;

  static void Register(TypeRegistry& reg);

 private:
  float offset_ = 0;
  float maxOffset_ = 0;
};

}  // namespace eng
