/*
 * Lays out the active children in two passes over the hierarchy: the first adds up their heights,
 * the second writes each one's anchors, size and position from the top edge downwards. Both passes
 * measure against the same rect, so the total that aligns the stack matches the heights used to
 * place it. Separately, enabling and disabling keep a static list of groups that AnyEnabled
 * searches.
 */
#include "engine/ui/vertical_layout_group.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/ui/ui_rect.hpp"

namespace eng {

namespace {
UIRect* Laid(Object* child) {
  if (!child || !child->activeSelf()) return nullptr;
  return child->GetComponent<UIRect>();
}
}  // namespace

void VerticalLayoutGroup::OnEnable() {
  // A group is listed once, even if it is enabled again while still in the list.
  if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end()) enabled_.push_back(this);
}

void VerticalLayoutGroup::OnDisable() { std::erase(enabled_, this); }

bool VerticalLayoutGroup::AnyEnabled(const Runtime& rt) {
  // The list is shared by all runtimes in the process, so groups of another runtime are skipped by
  // address.
  for (auto* g : enabled_)
    if (&g->runtime() == &rt) return true;
  return false;
}

void VerticalLayoutGroup::Layout() {
  if (auto* ur = object().GetComponent<UIRect>()) LayoutIn(ur->rect());
}

void VerticalLayoutGroup::LayoutIn(const Rect& own) {
  Object& o = object();
  // Pass 1: sizes (each child's rect in the group with its current anchors) and total height.
  float total = 0;
  int n = 0;
  for (size_t i = 0; i < o.childCount(); ++i) {
    UIRect* ur = Laid(o.GetChild(i));
    if (!ur) continue;
    total += ur->Compute(own).h;
    ++n;
  }
  // Three children have two gaps. Without the test, an empty group would subtract one spacing from
  // its height.
  if (n > 1) total += spacing * static_cast<float>(n - 1);
  contentHeight_ = total + padding.top + padding.bottom;

  const float innerX = own.x + padding.left;
  const float innerW = own.w - padding.left - padding.right;
  const float innerTop = own.y + own.h - padding.top;
  const float innerH = own.h - padding.top - padding.bottom;
  const int ha = HorizontalOf(childAlignment), va = VerticalOf(childAlignment);
  // With innerH 80 and total 60, the stack starts 0, 10 or 20 below innerTop. A total above innerH
  // makes the difference negative, so centred and lower stacks start above innerTop.
  float top = va == 0 ? innerTop : va == 1 ? innerTop - (innerH - total) / 2 : innerTop - (innerH - total);

  // Pass 2: anchors at the group's top-left corner, so anchoredPosition is measured from there.
  const Vec2 corner{own.x, own.y + own.h};
  for (size_t i = 0; i < o.childCount(); ++i) {
    UIRect* ur = Laid(o.GetChild(i));
    if (!ur) continue;
    // Read before the anchors change below, because the result depends on them.
    const Rect r = ur->Compute(own);
    const float x = ha == 0 ? innerX : ha == 1 ? innerX + (innerW - r.w) / 2 : innerX + innerW - r.w;
    const float y = top - r.h;
    ur->anchorMin = ur->anchorMax = {0, 1};
    ur->sizeDelta = {r.w, r.h};
    // Equal anchors make sizeDelta the full size, and the position is that of the pivot. In a 200
    // by 100 group without padding, a first 50 by 20 child with a centred pivot gets (25, -10).
    ur->anchoredPosition = {x - corner.x + r.w * ur->pivot.x, y - corner.y + r.h * ur->pivot.y};
    top = y - spacing;
  }
}

void VerticalLayoutGroup::Register(TypeRegistry& reg) {
  reg.Component<VerticalLayoutGroup>("VerticalLayoutGroup")
      .Field("padding", &VerticalLayoutGroup::padding)
      .Field("spacing", &VerticalLayoutGroup::spacing)
      .Field("childAlignment", &VerticalLayoutGroup::childAlignment);
}

}  // namespace eng
