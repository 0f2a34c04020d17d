/*
 * Keeps a scroll offset within the overflow of the content and turns it into anchors for the
 * content and the scroll bar's thumb. Place measures the overflow; wheel, drag and focus scrolling
 * end in SetOffset, whose limit stays 0 until Place has run.
 */
#include "engine/ui/scroll_rect.hpp"

#include <algorithm>

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/vertical_layout_group.hpp"

namespace eng {

void ScrollRect::SetOffset(float v) { offset_ = std::clamp(v, 0.0f, maxOffset_); }

void ScrollRect::Place(const Rect& viewport) {
  UIRect* c = content.Get();
  if (!c) return;
  float h = viewport.h;
  if (auto* g = c->GetComponent<VerticalLayoutGroup>()) h = std::max(h, g->contentHeight());
  maxOffset_ = std::max(0.0f, h - viewport.h);
  // Clamped again because the content may have shrunk since the last placement.
  offset_ = std::clamp(offset_, 0.0f, maxOffset_);
  c->anchorMin = {0, 1};
  c->anchorMax = {1, 1};
  c->pivot = {0.5f, 1};
  c->sizeDelta = {0, h};
  c->anchoredPosition = {0, offset_};

  if (UIRect* thumb = scrollbar.Get()) {
    const bool more = maxOffset_ > 0.5f;
    if (Object* track = thumb->object().parent(); track && track->activeSelf() != more) track->SetActive(more);
    const float top = offset_ / h, shown = viewport.h / h;
    // Anchors count from the bottom, hence the 1 - top. With a viewport of 300, content of 900 and
    // an offset of 150, the thumb spans 0.5 to 0.83 of the track.
    thumb->anchorMin = {0, 1 - top - shown};
    thumb->anchorMax = {1, 1 - top};
    thumb->sizeDelta = {0, 0};
    thumb->anchoredPosition = {0, 0};
  }
}

// Works on the rects of the last layout. With a viewport from 0 to 300 and a margin of 12, an
// entry whose bottom is at -40 scrolls by 52.
void ScrollRect::ScrollToShow(const UIRect& element) {
  auto* own = GetComponent<UIRect>();
  if (!own) return;
  const Rect v = own->rect();
  const Rect r = element.rect();
  const float top = r.y + r.h, viewTop = v.y + v.h;
  // taller than the viewport: show its top
  if (top > viewTop - margin || r.h > v.h - 2 * margin) Scroll(-(top - (viewTop - margin)));
  else if (r.y < v.y + margin) Scroll(v.y + margin - r.y);
}

void ScrollRect::OnDrag(PointerEventData& e) {
  float scale = 1;
  if (auto* ur = GetComponent<UIRect>())
    if (Canvas* cv = ur->canvas())
      if (auto* ui = runtime().Get<UISystem>()) scale = cv->ScaleFactor(ui->screenSize());
  // Pixels become canvas units, so 30 pixels at scale 2 scroll 15.
  if (scale > 0) Scroll(e.delta.y / scale);
}

void ScrollRect::Register(TypeRegistry& reg) {
  reg.Component<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("scrollbar", &ScrollRect::scrollbar)
      .Field("wheelStep", &ScrollRect::wheelStep)
      .Field("margin", &ScrollRect::margin);
}

}  // namespace eng
