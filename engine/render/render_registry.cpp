/*
 * Hands out unique creation numbers from one atomic counter, starting at 1.
 */
#include "engine/render/render_registry.hpp"

#include <atomic>

namespace eng {

uint64_t RenderRegistry::NextSeq() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace eng
