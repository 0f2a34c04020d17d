#pragma once
// Game-facing shorthand for the current runtime's AdsService, so a listener can write
// Advertisement::Show("Rewarded_Android"). Without an AdsService each call logs an error
// and does nothing (IsReady answers false).
#include <string>

#include "engine/ads/ads_listener.hpp"

namespace eng {

class AdsService;

class Advertisement {
 public:
  static void AddListener(IAdsListener* l);
  static void RemoveListener(IAdsListener* l);
  static void Initialize(const std::string& gameId, bool testMode);
  static bool isInitialized();
  static void Load(const std::string& placementId);
  static void Show(const std::string& placementId);
  static bool IsReady(const std::string& placementId);

 private:
  static AdsService* Service(const char* call);
};

}  // namespace eng
