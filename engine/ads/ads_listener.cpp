/*
 * Gives a show result as a lowercase word, or "?" for a value outside the enum.
 */
#include "engine/ads/ads_listener.hpp"

namespace eng {

const char* ShowResultName(ShowResult r) {
  switch (r) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  return "?";
}

}  // namespace eng
