#pragma once
// A list of callbacks (button clicks, value changes, pointer-down triggers). Add returns an
// id for Remove. Handlers may add or remove handlers while the event is being delivered:
// delivery goes to the handlers present when it began, skips those removed meanwhile, and
// handlers added meanwhile are called from the next delivery on.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Returns an id (> 0) for Remove.
  int Add(Handler h) {
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->fn = std::move(h);
    entries_.push_back(std::move(e));
    return entries_.back()->id;
  }
  // False when no live handler has this id.
  bool Remove(int id) {
    for (size_t i = 0; i < entries_.size(); ++i) {
      Entry& e = *entries_[i];
      if (e.id != id || e.removed) continue;
      e.removed = true;
      if (depth_ == 0) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      else dirty_ = true;
      return true;
    }
    return false;
  }
  void RemoveAll() {
    for (auto& e : entries_) e->removed = true;
    if (depth_ == 0) entries_.clear();
    else dirty_ = true;
  }
  // Live handlers.
  size_t size() const {
    size_t n = 0;
    for (auto& e : entries_) n += e->removed ? 0 : 1;
    return n;
  }
  bool empty() const { return size() == 0; }

  template <class... A>
  void Invoke(A&&... args) {
    // Entries live behind pointers, so a handler that adds others while it runs (the
    // vector grows) keeps running from a stable address.
    const size_t count = entries_.size();
    ++depth_;
    for (size_t i = 0; i < count; ++i) {
      Entry* e = entries_[i].get();
      if (!e->removed && e->fn) e->fn(args...);
    }
    if (--depth_ == 0 && dirty_) {
      std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
      dirty_ = false;
    }
  }
  template <class... A>
  void operator()(A&&... args) {
    Invoke(std::forward<A>(args)...);
  }

 private:
  struct Entry {
    int id = 0;
    bool removed = false;
    Handler fn;
  };
  std::vector<std::unique_ptr<Entry>> entries_;
  int nextId_ = 1;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace eng
