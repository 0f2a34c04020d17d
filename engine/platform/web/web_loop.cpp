#include "engine/platform/web/web_loop.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/platform.hpp"
#include "engine/core/runtime.hpp"
#include "engine/platform/focus_change.hpp"
#include "engine/platform/state_report.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"

namespace eng::web {

namespace {

struct Loop {
  std::unique_ptr<Runtime> rt;
  uint64_t frame = 0;  // frames run
  uint64_t limit = 0;
  // wall time of the latest frames (ms), oldest overwritten: what benchmarks read
  std::array<float, 1024> ms{};
  size_t count = 0;
};
Loop gLoop;

void Step(void*) {
  Loop& l = gLoop;
  if (l.frame >= l.limit || l.rt->quitRequested()) {
    emscripten_cancel_main_loop();
    // the page shows that the game ended rather than a frozen frame
    EM_ASM({
      if (Module["dichromaEnded"]) Module["dichromaEnded"]();
    });
    return;
  }
  const double start = emscripten_get_now();
  l.rt->Frame();
  l.ms[l.count++ % l.ms.size()] = static_cast<float>(emscripten_get_now() - start);
  // navigation to the first drawn frame, ms (start-up figure)
  if (l.frame == 0) EM_ASM({ Module["dichromaFirstFrame"] = performance.now(); });
  ++l.frame;
}

}  // namespace

void RunFrames(std::unique_ptr<Runtime> rt, uint64_t limit) {
  gLoop.rt = std::move(rt);
  gLoop.frame = 0;
  gLoop.limit = limit;
  // 0: at the browser's animation frame rate; false: return to the caller, whose stack
  // is gone by the first frame
  emscripten_set_main_loop_arg(&Step, nullptr, 0, false);
}

}  // namespace eng::web

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* dichroma_web_state() {
  static std::string text;
  if (!eng::web::gLoop.rt) return "{}";
  text = eng::StateReport::Build(*eng::web::gLoop.rt, eng::web::gLoop.frame).dump();
  return text.c_str();
}

// JSON array of the latest frames' wall times (ms, oldest first); the list restarts empty.
EMSCRIPTEN_KEEPALIVE const char* dichroma_web_frame_times() {
  static std::string text;
  auto& l = eng::web::gLoop;
  const size_t n = std::min(l.count, l.ms.size());
  text = "[";
  for (size_t i = 0; i < n; ++i) {
    if (i) text += ",";
    text += std::to_string(l.ms[(l.count - n + i) % l.ms.size()]);
  }
  text += "]";
  l.count = 0;
  return text.c_str();
}

// Where the active UI element named `name` is: its centre as fractions of the screen from
// the top-left, "[x,y]", or "null". The browser test taps buttons found this way, so a
// layout change does not send its taps astray.
EMSCRIPTEN_KEEPALIVE const char* dichroma_web_locate(const char* name) {
  static std::string text;
  text = "null";
  eng::Runtime* rt = eng::web::gLoop.rt.get();
  if (!rt || !rt->platform() || !name) return text.c_str();
  const eng::Vec2 screen = rt->platform()->ScreenSize();
  const auto canvases = rt->FindObjectsOfType<eng::Canvas>();
  const float scale = canvases.empty() ? 1.0f : canvases.front()->ScaleFactor(screen);
  for (eng::UIRect* r : rt->FindObjectsOfType<eng::UIRect>()) {
    if (r->object().name() != name) continue;
    const eng::Rect c = r->rect();
    const float x = (c.x + c.w / 2) * scale / screen.x, y = 1.0f - (c.y + c.h / 2) * scale / screen.y;
    text = "[" + std::to_string(x) + "," + std::to_string(y) + "]";
    break;
  }
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void dichroma_web_visible(int visible) {
  eng::Runtime* rt = eng::web::gLoop.rt.get();
  if (!rt || !rt->platform()) return;
  eng::ApplyFocusChange(*rt->platform(), rt->input(), visible != 0);
}

}  // extern "C"
