// Input scripts: any text parses to events or to "line N: reason", never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/input_script.hpp"
#include "fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto r = eng::InputScript::Parse(text);
  // A failed parse must hand back no partial result: the events are empty, and the message repeats
  // errorLine, counted from 1, as its prefix.
  if (!r.ok()) {
    FUZZ_CHECK(r.events.empty(), "a failed parse must not return events");
    FUZZ_CHECK(r.errorLine >= 1, "a failed parse names its line");
    FUZZ_CHECK(r.error.rfind("line " + std::to_string(r.errorLine) + ": ", 0) == 0, r.error.c_str());
    return 0;
  }
  uint64_t last = 0;
  int lastLine = 0;
  for (const auto& e : r.events) {
    // Equal frames pass, so several events may share one frame.
    FUZZ_CHECK(e.frame >= last, "frames must not decrease");
    // The comparison is strict, so one line yields at most one event, and starting from 0 requires
    // the first line number to be at least 1.
    FUZZ_CHECK(e.line > lastLine, "events keep file order");
    last = e.frame;
    lastLine = e.line;
    switch (e.action) {
      case eng::InputScript::Action::TouchDown:
      case eng::InputScript::Action::TouchMove:
      case eng::InputScript::Action::Click:
        // A NaN coordinate fails too, since each comparison with it is false.
        FUZZ_CHECK(e.at.x >= 0 && e.at.x <= 1 && e.at.y >= 0 && e.at.y <= 1, "coordinates are fractions");
        break;
      case eng::InputScript::Action::Key: FUZZ_CHECK(e.key != SDLK_UNKNOWN, "a key event has a key"); break;
      case eng::InputScript::Action::Button:
        FUZZ_CHECK(e.text == "Jump" || e.text == "Switch", "only the two virtual buttons");
        break;
      default: break;
    }
  }
  return 0;
}
