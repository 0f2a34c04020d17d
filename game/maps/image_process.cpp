#include "game/maps/image_process.hpp"

#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui_rect.hpp"

namespace dichroma {

void ImageProcess::Awake() {
  auto* r = GetComponent<eng::UIRect>();
  if (!r) return;
  auto& rt = runtime();
  // the platform's size, else the size input reports (1920x1080 without a window)
  r->SetSize(rt.platform() ? rt.platform()->ScreenSize() : rt.input().screenSize());
}

}  // namespace dichroma
