#pragma once
// The system clipboard through the current runtime's platform (SDL's on desktop); an
// in-memory value when there is no platform (headless tools and tests).
#include <string>

namespace eng {

class Clipboard {
 public:
  static void Set(const std::string& text);
  static std::string Get();
};

}  // namespace eng
