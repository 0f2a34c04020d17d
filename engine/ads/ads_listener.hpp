#pragma once
// Receiver of the rewarded-video service's notifications. All four arrive on the main
// thread, in the AdsService's AfterUpdate phase (after the per-frame calls), never inside
// the service call that caused them.
#include <string>

namespace eng {

enum class ShowResult { Failed, Skipped, Finished };

class IAdsListener {
 public:
  virtual ~IAdsListener() = default;
  // An ad of this placement is loaded and can be shown.
  virtual void OnAdsReady(const std::string& placementId) = 0;
  virtual void OnAdsDidError(const std::string& message) = 0;
  virtual void OnAdsDidStart(const std::string& placementId) = 0;
  virtual void OnAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

const char* ShowResultName(ShowResult r);

}  // namespace eng
