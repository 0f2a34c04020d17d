/*
 * Keeps a bounded list of recent entries, echoes them to stdout or stderr and hands them to
 * subscribers. The per-type calls funnel into Write, which holds one recursive mutex from storing
 * the entry to the last subscriber call, so deliveries never interleave. Searches see only the
 * entries still kept. The warning-trace switch also holds the stack-trace tables, which the
 * destructor lets go if it is still on.
 */
#include "engine/core/log.hpp"

#include <cstdio>

#include "engine/core/stack_trace.hpp"

namespace eng {

const char* LogTypeName(LogType t) {
  switch (t) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

namespace {
constexpr size_t kRecent = 512;
}  // namespace

Log::~Log() {
  if (warningTraces_) LetGoStackTraceTables();
}

void Log::SetWarningTraces(bool on) {
  // Setting the same value again must do nothing, so that each hold of the tables is matched by
  // one release.
  if (on == warningTraces_) return;
  warningTraces_ = on;
  if (on) HoldStackTraceTables();
  else LetGoStackTraceTables();
}

void Log::Write(LogType type, std::string_view text) {
  std::lock_guard<std::recursive_mutex> lock(m_);
  std::string t(text);
  // Errors and exceptions carry their stack trace; warnings only when asked (the metabolic
  // spikes alone warn every few seconds, and a trace costs up to 200 µs and ~1 KB of log).
  const bool wantTrace = !subs_.empty() && (type == LogType::Error || type == LogType::Exception ||
                                            type == LogType::Assert || (type == LogType::Warning && warningTraces_));
  // Only subscribers receive the trace, so without them none is captured.
  const std::string trace = wantTrace ? CaptureStackTrace() : std::string();
  // At 512 entries the oldest 128 go together, so the vector is shifted once per 128 writes
  // instead of on every one.
  if (recent_.size() >= kRecent) recent_.erase(recent_.begin(), recent_.begin() + kRecent / 4);
  recent_.push_back({type, t});
  if (mirror_) {
    std::fprintf(stdout, "[%s] %s\n", LogTypeName(type), t.c_str());
    std::fflush(stdout);
  } else if (!quiet_ && type != LogType::Log) {
    std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), t.c_str());
  }
  if (inDelivery_) return;  // a subscriber logging must not recurse
  inDelivery_ = true;
  // Loops over a copy because a subscriber may subscribe or unsubscribe during its call, which
  // would invalidate iterators into subs_. One removed midway still gets this entry.
  auto subs = subs_;
  for (auto& [id, s] : subs) s(t, trace, type);
  inDelivery_ = false;
}

void Log::Message(std::string_view text) { Write(LogType::Log, text); }
void Log::Warning(std::string_view text) { Write(LogType::Warning, text); }
void Log::Error(std::string_view text) { Write(LogType::Error, text); }
void Log::Exception(std::string_view text) { Write(LogType::Exception, text); }

int Log::Subscribe(Subscriber s) {
  std::lock_guard<std::recursive_mutex> lock(m_);
  const int id = nextId_++;
  subs_.emplace_back(id, std::move(s));
  return id;
}

void Log::Unsubscribe(int id) {
  std::lock_guard<std::recursive_mutex> lock(m_);
  for (auto it = subs_.begin(); it != subs_.end(); ++it)
    if (it->first == id) {
      subs_.erase(it);
      return;
    }
}

bool Log::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

size_t Log::Count(std::string_view fragment) const {
  std::lock_guard<std::recursive_mutex> lock(m_);
  size_t n = 0;
  for (auto& e : recent_)
    if (e.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace eng
