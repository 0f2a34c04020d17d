/*
 * Derives the canvas scale from the screen size and uses it to convert pixels to canvas units. An
 * enabled canvas is listed with the UI system until it is disabled.
 */
#include "engine/ui/canvas.hpp"

#include <cmath>

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

float Canvas::ScaleFactor(Vec2 screen) const {
  // A size of zero or less gives scale 1, which keeps the divisions and logarithms below valid.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  const float lw = std::log2(screen.x / referenceResolution.x);
  const float lh = std::log2(screen.y / referenceResolution.y);
  // With a 1920x1080 reference, a 2400x1080 screen and match 0.5, the ratios 1.25 and 1 blend to
  // about 1.118, giving about 2147x966 units.
  return std::exp2(lw + (lh - lw) * Clamp01(matchWidthOrHeight));
}

Vec2 Canvas::SizeFor(Vec2 screen) const {
  const float s = ScaleFactor(screen);
  return {screen.x / s, screen.y / s};
}

Vec2 Canvas::screenSize() const {
  if (auto* ui = runtime().Get<UISystem>(); ui && ui->screenSize().x > 0) return ui->screenSize();
  return runtime().input().screenSize();
}

Vec2 Canvas::size() const { return SizeFor(screenSize()); }

Vec2 Canvas::ScreenToCanvas(Vec2 p, Vec2 screen) const { return p / ScaleFactor(screen); }

bool Canvas::isRootCanvas() const {
  Object* p = object().parent();
  // The search starts at the parent so that this canvas does not find itself.
  return !p || !p->GetComponentInParent<Canvas>();
}

void Canvas::OnEnable() {
  if (auto* ui = runtime().Get<UISystem>()) ui->AddCanvas(this);
}

void Canvas::OnDisable() {
  if (auto* ui = runtime().Get<UISystem>()) ui->RemoveCanvas(this);
}

void Canvas::Register(TypeRegistry& reg) {
  reg.Component<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace eng
