/*
 * Computes rects in the canvas tree from anchors, pivot, position and size. rect() climbs the
 * parents to a root canvas, or else to the logical screen, and applies Compute on the way back
 * down. Nothing is cached, so a changed field shows at the next call.
 */
#include "engine/ui/ui_rect.hpp"

#include "engine/core/logical_screen.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/ui/canvas.hpp"

namespace eng {

// Parent {0, 0, 200, 100}, anchors and pivot at 0.5, pos (10, 0), sizeDelta (50, 20): the anchors
// meet at (100, 50), the pivot moves to (110, 50) and the rect is {85, 40, 50, 20}.
Rect UIRect::Compute(const Rect& p, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 sizeDelta) {
  const float minX = p.x + p.w * aMin.x, minY = p.y + p.h * aMin.y;
  const float maxX = p.x + p.w * aMax.x, maxY = p.y + p.h * aMax.y;
  const float w = maxX - minX + sizeDelta.x, h = maxY - minY + sizeDelta.y;
  // The pivot sits at the same fraction between the anchors, then moves by pos.
  const float px = minX + (maxX - minX) * pivot.x + pos.x;
  const float py = minY + (maxY - minY) * pivot.y + pos.y;
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

namespace {
// Rect of an object inside the canvas tree: its own UIRect inside its parent's rect.
Rect RectOf(const Object* o) {
  if (!o) return {0, 0, kLogicalSize.x, kLogicalSize.y};
  if (auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->rect();
  Rect parent = RectOf(o->parent());
  if (auto* r = o->GetComponent<UIRect>()) return r->Compute(parent);
  return parent;
}
}  // namespace

Rect UIRect::rect() const { return RectOf(&object()); }

// Inverts the size formula of Compute: for a width of 150 under a parent of 200 with anchors 0 and
// 1, sizeDelta.x is -50. The result holds for the parent's present size; with stretched anchors
// the rect still follows later changes.
void UIRect::SetSize(Vec2 s) {
  Rect parent = RectOf(object().parent());
  sizeDelta = {s.x - parent.w * (anchorMax.x - anchorMin.x), s.y - parent.h * (anchorMax.y - anchorMin.y)};
}

Canvas* UIRect::canvas() const { return object().GetComponentInParent<Canvas>(); }

void UIRect::Register(TypeRegistry& reg) {
  reg.Component<UIRect>("UIRect")
      .Field("anchorMin", &UIRect::anchorMin)
      .Field("anchorMax", &UIRect::anchorMax)
      .Field("pivot", &UIRect::pivot)
      .Field("anchoredPosition", &UIRect::anchoredPosition)
      .Field("sizeDelta", &UIRect::sizeDelta);
}

}  // namespace eng
