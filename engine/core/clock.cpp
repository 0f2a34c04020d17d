/*
 * Reads the local time, from the installed source if there is one, else from the system clock.
 */
#include "engine/core/clock.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace eng {

std::string LocalTime::Format() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

LocalTime Clock::Now() const {
  if (src_) return src_();
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalTime lt;
  // tm counts years from 1900 and months from 0: 126 and 11 become 2026 and 12.
  lt.year = tm.tm_year + 1900;
  lt.month = tm.tm_mon + 1;
  lt.day = tm.tm_mday;
  lt.hour = tm.tm_hour;
  lt.minute = tm.tm_min;
  lt.second = tm.tm_sec;
  // Taken from the same `now` as the seconds, so both describe one instant.
  lt.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return lt;
}

}  // namespace eng
