#pragma once
// Decodes the start scene's pictures on helper threads while the start goes on (the rest
// of the scene's load, the components' start calls), instead of one after the other in
// the first drawn frame: the title screen's sky and title picture cost ~20 ms each read
// back from the raster cache, ~45 ms each rasterised on a first start.
//
// Only before the first drawn frame, only on a platform that draws every frame (a window,
// or headless keeping its frames for a screenshot), and only pictures loaded on the main
// thread (the catalogue's worker prepares its own). Until that frame draws nothing reads
// a picture's pixels; its draw (this system draws first) waits for the shown pictures'
// decodes; without Expect it drops those not begun, decoded then as they are first drawn.
// Once the start scene is made, Expect names the pictures its first frame will show
// (active images and sprites): the rest still queued are dropped, and large ones already
// decoded give back their pixels before that frame draws, so they never sit beside its
// copies. Large pictures the first frame did not draw after all do the same after it.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/core/system.hpp"

namespace eng {

class Runtime;
class Texture;

class StartPictures : public System {
 public:
  // threads: helper threads at most (0: one less than the machine's cores, 1 to 4).
  // aheadBytes: pixels decoded before Expect, at most (one picture in any case).
  static constexpr size_t kAheadBytes = 24u << 20;
  explicit StartPictures(Runtime& rt, int threads = 0, size_t aheadBytes = kAheadBytes);
  ~StartPictures() override;

  // A picture just loaded; true when it was queued for decoding on a helper thread.
  bool Offer(const std::shared_ptr<Texture>& t);
  // The pictures the first frame is expected to draw (see above); they decode first.
  void Expect(const std::vector<const Texture*>& shown);
  // Pictures queued or decoding now.
  size_t pending();
  // Bytes of pixels decoded (or decoding) here and not given back.
  size_t heldBytes();
  // Whether pictures are still taken (before the first draw).
  bool accepting() const { return accepting_; }

  void Draw(DrawContext& ctx) override;
  int drawOrder() const override { return -1000000; }
  void EndFrame() override;

 private:
  struct Item {
    std::shared_ptr<Texture> texture;
    size_t bytes = 0;  // its decoded pixels
    bool finished = false, released = false;
  };
  void Work();
  // A decoded picture the first frame will not show frees its pixels again.
  void GiveBackIfHidden(Item& i);
  // Stops taking pictures and waits for the decodes under way (and, after Expect, the
  // queued ones); the helpers end.
  void Settle();

  Runtime& rt_;
  std::thread::id mainThread_;
  size_t maxThreads_ = 1;
  size_t aheadBytes_;
  size_t held_ = 0;
  bool accepting_ = true;
  bool drawn_ = false;
  bool expected_ = false;
  bool software_ = true;
  std::unordered_set<const Texture*> shown_;
  std::mutex m_;
  std::condition_variable wake_, settled_;
  std::deque<Item> items_;  // every picture taken (a deque: queue_ points into it)
  std::deque<Item*> queue_;
  size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace eng
