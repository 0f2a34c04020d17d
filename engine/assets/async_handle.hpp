#pragma once
// A catalogue request as seen by game code:
//
//   auto h = catalogue.LoadAssetAsync<Config>("GameConfig");
//   h.Completed += [this](const auto& op) { config = op.Result(); };
//   h.WaitForCompletion();  // the handler has run when this returns
//   h.Release();
//
// Handlers run on the main thread, once each: in the next DeliverLoads after the load
// finished, or inside WaitForCompletion, whichever comes first.
#include <memory>
#include <string>
#include <utility>

#include "engine/assets/async_operation.hpp"

namespace eng {

template <class R>
class AsyncHandle {
 public:
  struct Op : AsyncOperation {
    R result{};
  };

  // Adds completion handlers: `handle.Completed += [](const AsyncHandle<R>& h) {...};`
  class CompletedEvent {
   public:
    CompletedEvent() = default;
    explicit CompletedEvent(std::shared_ptr<Op> op) : op_(std::move(op)) {}
    template <class F>
    CompletedEvent& operator+=(F fn) {
      AsyncOperation::AddHandler(op_, [fn = std::move(fn)](const std::shared_ptr<AsyncOperation>& base) mutable {
        fn(AsyncHandle<R>(std::static_pointer_cast<Op>(base)));
      });
      return *this;
    }

   private:
    std::shared_ptr<Op> op_;
  };

  AsyncHandle() = default;
  explicit AsyncHandle(std::shared_ptr<Op> op) : Completed(op), op_(std::move(op)) {}

  AsyncStatus Status() const { return op_ ? op_->status : AsyncStatus::Failed; }
  // Delivered on the main thread (status no longer None).
  bool IsDone() const { return op_ && op_->finalized; }
  // Not released and not default-made.
  bool IsValid() const { return op_ && !op_->released; }
  // The loaded value; empty until done, after a failure or after Release.
  const R& Result() const {
    static const R kEmpty{};
    return op_ ? op_->result : kEmpty;
  }
  const std::string& Error() const {
    static const std::string kNone = "invalid handle";
    return op_ ? op_->error : kNone;
  }
  // Blocks until the load has finished, then delivers it (handlers run once, here).
  void WaitForCompletion() { AsyncOperation::Wait(op_); }
  // Gives up this request's hold on its assets; the handle becomes invalid. Objects made
  // by InstantiateAsync stay.
  void Release() { AsyncOperation::Release(op_); }

  CompletedEvent Completed;

 private:
  std::shared_ptr<Op> op_;
};

}  // namespace eng
