#pragma once
// Settings of the local rewarded-video stand-in, read from "ads.json" in the content folder
// and then from "ads.json" in the data folder, whose keys override (keys in
// engine/ads/SETTINGS.md). A bad key is logged with the file and its JSON pointer and keeps
// its previous value.
#include <optional>
#include <string>

#include "engine/ads/ads_listener.hpp"

namespace eng {

class Log;

struct AdsSettings {
  std::string gameId;  // the game's identifier with the ad network (7 digits)
  bool testMode = false;
  double loadDelaySeconds = 1;  // real seconds from Load to the ready report
  double countdownSeconds = 5;  // real seconds an ad plays before it counts as watched
  bool failLoad = false;        // loads report an error and never become ready
  bool failShow = false;        // shows report an error, then a Failed finish
  // Headless runs and tests: the outcome of every shown ad, at once or when the
  // countdown ends (scriptedAfterCountdown).
  std::optional<ShowResult> scriptedResult;
  bool scriptedAfterCountdown = false;
  bool autoReload = true;  // after a show, load the placement again

  // Apply the keys of one file over these values. A missing file is no fault; false when
  // the file exists but could not be used at all.
  bool ApplyFile(const std::string& path, Log& log);
  // Defaults, then <contentDir>/ads.json, then <dataDir>/ads.json.
  static AdsSettings Load(const std::string& contentDir, const std::string& dataDir, Log& log);
};

}  // namespace eng
