/*
 * Forwards a handle's calls to the catalogue that owns the operation, and still gives them a
 * meaning once `owner` is null: Wait then returns at once, and Release does its work here.
 */
#include "engine/assets/async_operation.hpp"

#include "engine/assets/asset_catalogue.hpp"

namespace eng {

void AsyncOperation::Wait(const std::shared_ptr<AsyncOperation>& op) {
  if (op && op->owner) op->owner->Complete(op);
}

void AsyncOperation::Release(const std::shared_ptr<AsyncOperation>& op) {
  if (!op) return;
  if (op->owner) {
    op->owner->ReleaseOperation(op);
    return;
  }
  op->released = true;
  if (op->clearResult) op->clearResult(*op);
}

void AsyncOperation::AddHandler(const std::shared_ptr<AsyncOperation>& op,
                                std::function<void(const std::shared_ptr<AsyncOperation>&)> fn) {
  // A handler added after the release is dropped without being called.
  if (!op || op->released) return;
  op->handlers.push_back(std::move(fn));
  // Already delivered: the handler runs at the next delivery, never inside +=.
  if (op->finalized && op->owner) op->owner->ScheduleHandlers(op);
}

}  // namespace eng
