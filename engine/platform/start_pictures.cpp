#include "engine/platform/start_pictures.hpp"

#include <SDL.h>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/platform.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/draw_target.hpp"
#include "engine/render/texture.hpp"

namespace eng {

StartPictures::StartPictures(Runtime& rt, int threads, size_t aheadBytes)
    : rt_(rt), mainThread_(std::this_thread::get_id()), aheadBytes_(aheadBytes) {
  if (threads > 0) {
    maxThreads_ = static_cast<size_t>(threads);
  } else {
    // the main thread goes on loading; a phone has 4 to 8 cores
    const unsigned cores = std::thread::hardware_concurrency();
    maxThreads_ = std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, 4);
  }
#ifdef __EMSCRIPTEN__
  accepting_ = false;  // the page has no threads
#endif
}

StartPictures::~StartPictures() { Settle(); }

bool StartPictures::Offer(const std::shared_ptr<Texture>& t) {
  const Platform* platform = rt_.platform();
  if (!accepting_ || !t || t->decoded() || !t->available() || std::this_thread::get_id() != mainThread_ || !platform ||
      !platform->drawsEveryFrame() || platform->drawnFrames > 0)
    return false;
  {
    std::lock_guard<std::mutex> lock(m_);
    items_.push_back(Item{t, static_cast<size_t>(t->width()) * static_cast<size_t>(t->height()) * 4});
    queue_.push_back(&items_.back());
    if (threads_.size() < maxThreads_ && threads_.size() < items_.size())
      threads_.emplace_back([this] {
        Work();
        // SDL frees its per-thread error text (a picture it cannot read) only on its own threads
        SDL_TLSCleanup();
      });
  }
  wake_.notify_all();
  return true;
}

void StartPictures::Expect(const std::vector<const Texture*>& shown) {
  std::lock_guard<std::mutex> lock(m_);
  shown_.clear();
  shown_.insert(shown.begin(), shown.end());
  expected_ = true;
  // a picture not shown now is decoded when it first is, as without this system
  std::erase_if(queue_, [this](const Item* i) { return !shown_.count(i->texture.get()); });
  for (Item& i : items_)
    if (i.finished) GiveBackIfHidden(i);
  wake_.notify_all();
}

size_t StartPictures::pending() {
  std::lock_guard<std::mutex> lock(m_);
  return queue_.size() + running_;
}

size_t StartPictures::heldBytes() {
  std::lock_guard<std::mutex> lock(m_);
  return held_;
}

void StartPictures::GiveBackIfHidden(Item& i) {
  if (!expected_ || i.released || shown_.count(i.texture.get())) return;
  i.texture->ReleasePixels();
  i.released = true;
  held_ -= i.bytes;
}

void StartPictures::Work() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    // Before the scene says what it shows, at most aheadBytes of pixels are decoded ahead
    // (a level loads every panel it may show: its pictures would all sit in memory).
    wake_.wait(lock, [this] {
      return stopping_ ||
             (!queue_.empty() && (expected_ || held_ == 0 || held_ + queue_.front()->bytes <= aheadBytes_));
    });
    if (stopping_) return;
    Item& item = *queue_.front();
    queue_.pop_front();
    held_ += item.bytes;
    ++running_;
    lock.unlock();
    // Nothing on the main thread reads this picture's pixels before Settle returns.
    item.texture->DecodeNow();
    lock.lock();
    item.finished = true;
    GiveBackIfHidden(item);
    --running_;
    settled_.notify_all();
    wake_.notify_all();
  }
}

void StartPictures::Settle() {
  std::vector<std::thread> threads;
  {
    std::unique_lock<std::mutex> lock(m_);
    accepting_ = false;
    // After Expect only shown pictures are queued: the helpers decode them side by side
    // faster than this thread would one by one. Without it, the queue may hold any.
    if (!expected_ || threads_.empty()) queue_.clear();
    settled_.wait(lock, [this] { return running_ == 0 && queue_.empty(); });
    stopping_ = true;
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (auto& th : threads) th.join();
}

void StartPictures::Draw(DrawContext& ctx) {
  if (drawn_) return;
  Settle();
  drawn_ = true;
  // Only copies for software renderers tell whether a picture was drawn; an accelerated
  // renderer's textures keep their pixels anyway.
  software_ = ctx.renderer && DrawTarget(ctx.renderer).software();
}

void StartPictures::EndFrame() {
  if (!drawn_ || items_.empty()) return;
  if (software_)
    for (Item& i : items_)
      if (i.finished && !i.released && i.texture->copyCount() == 0) i.texture->ReleasePixels();
  items_.clear();
  shown_.clear();
  held_ = 0;
#ifdef __GLIBC__
  // The helpers' pictures were freed into their own malloc heaps, where the main thread
  // does not reuse them: given back to the system now.
  malloc_trim(0);
#endif
}

}  // namespace eng
