#pragma once
// The drawables and cameras that are enabled and active, kept by the RenderSystem and
// shared with its components by weak reference, so a component that outlives the
// system (runtime teardown) never touches a dead list.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

class SpriteRenderer;
class Tilemap;
class Camera;

struct RenderRegistry {
  std::vector<SpriteRenderer*> sprites;
  std::vector<Tilemap*> tilemaps;
  std::vector<Camera*> cameras;
  // The cameras' view rects at the last culling pass (end of frame), and how many passes
  // have run: a sprite renderer asked whether it is seen answers from them.
  std::vector<Rect> views;
  uint64_t cullPasses = 0;

  // Creation sequence of drawables and cameras: the tie-break of the draw order and the
  // rule for the main camera (the earliest made).
  static uint64_t NextSeq();

  // O(1) both ways: T keeps its slot in regIndex_.
  template <class T>
  static void Add(std::vector<T*>& list, T* item) {
    if (item->regIndex_ >= 0) return;
    item->regIndex_ = static_cast<int>(list.size());
    list.push_back(item);
  }
  template <class T>
  static void Remove(std::vector<T*>& list, T* item) {
    int i = item->regIndex_;
    if (i < 0 || i >= static_cast<int>(list.size()) || list[static_cast<size_t>(i)] != item) return;
    list[static_cast<size_t>(i)] = list.back();
    list[static_cast<size_t>(i)]->regIndex_ = i;
    list.pop_back();
    item->regIndex_ = -1;
  }
};

}  // namespace eng
