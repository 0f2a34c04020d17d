#pragma once
// Time of day with milliseconds; tests replace the source.
#include <functional>
#include <string>

namespace eng {

struct LocalTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
  // "2026-12-22 13:05:09" style, used by the log file
  std::string Format() const;
};

class Clock {
 public:
  LocalTime Now() const;
  void SetSource(std::function<LocalTime()> src) { src_ = std::move(src); }
  void ResetSource() { src_ = nullptr; }

 private:
  std::function<LocalTime()> src_;
};

}  // namespace eng
