#pragma once
// Shared state of one catalogue request. The worker thread fills `loaded`/`itemErrors`;
// everything else is touched on the main thread only (finish step, handlers, release).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resource_location.hpp"
#include "engine/core/asset.hpp"

namespace eng {

class AssetCatalogue;

// None while the request runs; then Succeeded or Failed.
enum class AsyncStatus { None, Succeeded, Failed };

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;

  AsyncStatus status = AsyncStatus::None;
  std::string error;  // failure text (first failure; the log has all of them)
  std::string what;   // address or keys, for messages

  // ---- worker side (published by the catalogue's mutex) ----
  std::vector<std::string> addresses;          // to load, in delivery order
  std::vector<std::shared_ptr<Asset>> loaded;  // one per address (nullptr on failure)
  std::vector<std::string> itemErrors;         // one per address ("" on success)
  std::vector<std::string> warnings;           // loader warnings, logged on delivery
  bool ready = false;
  uint64_t jobId = 0;

  // ---- main thread ----
  std::vector<ResourceLocation> locations;  // location requests
  std::string preError;                     // failure known at submission (unknown key)
  std::vector<std::string> failures;        // every failed item of a list request
  // Turns `loaded` into the typed result; sets status and error.
  std::function<void(AsyncOperation&)> finish;
  // Drops the typed result (Release).
  std::function<void(AsyncOperation&)> clearResult;
  std::vector<std::function<void(const std::shared_ptr<AsyncOperation>&)>> handlers;
  bool finalized = false;
  bool released = false;
  AssetCatalogue* owner = nullptr;  // cleared when the catalogue goes away

  // Handle operations, forwarded to the owning catalogue (main thread only).
  static void Wait(const std::shared_ptr<AsyncOperation>& op);
  static void Release(const std::shared_ptr<AsyncOperation>& op);
  static void AddHandler(const std::shared_ptr<AsyncOperation>& op,
                         std::function<void(const std::shared_ptr<AsyncOperation>&)> fn);
};

}  // namespace eng
