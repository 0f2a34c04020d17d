#pragma once
// The frame loop of the web build: the browser calls one Runtime::Frame per animation
// frame (emscripten_set_main_loop), since a page that loops by itself never draws.
// Also the page's hooks into the running game (tools/web/shell/dichroma.js calls them):
//   dichroma_web_state()      the run summary (--state's JSON) as text
//   dichroma_web_frame_times() the wall times of the latest frames (benchmarks)
//   dichroma_web_locate(name)  where a UI element is on the screen (the browser test)
//   dichroma_web_visible(v)   the page was hidden (0) or shown again (1): acts as focus
//                             loss, at once, since a hidden page gets no more frames
#include <cstdint>
#include <memory>

namespace eng {
class Runtime;
namespace web {

// Hands the runtime to the browser's frame loop and returns at once; the loop ends after
// `limit` frames or when the game quits. The runtime then stays for the page's life (a
// page has no exit to return to).
void RunFrames(std::unique_ptr<Runtime> rt, uint64_t limit);

}  // namespace web
}  // namespace eng
