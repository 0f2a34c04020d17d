// Stack traces through the C library's backtrace_symbols: names of exported functions
// with offsets, or addresses. Used where libdw is not available; in a web build, the
// browser's call stack; where the C library has no backtrace at all, traces are empty.
#include <string>

#include "engine/core/stack_trace.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace eng {

// the browser and the C library hold no tables of their own for these
void HoldStackTraceTables() {}
void LetGoStackTraceTables() {}
bool StackTraceTablesHeld() { return false; }

const char* StackTraceBackend() { return "emscripten"; }

std::string CaptureStackTrace() {
  // the browser's call stack, wasm function names and JS frames alike
  char buf[4096];
  const int n = emscripten_get_callstack(EM_LOG_NO_PATHS, buf, sizeof buf);
  return n > 1 ? std::string(buf, static_cast<size_t>(n - 1)) : std::string();
}

}  // namespace eng

#elif __has_include(<execinfo.h>)
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace eng {

void HoldStackTraceTables() {}
void LetGoStackTraceTables() {}
bool StackTraceTablesHeld() { return false; }

const char* StackTraceBackend() { return "backtrace_symbols"; }

std::string CaptureStackTrace() {
  void* frames[32];
  const int n = backtrace(frames, 32);
  std::unique_ptr<char*, decltype(&std::free)> syms(backtrace_symbols(frames, n), &std::free);
  std::string out;
  if (!syms) return out;
  // this function, the log's Write and its public entry point
  for (int i = 3; i < n; ++i) {
    out += syms.get()[i];
    out += '\n';
  }
  return out;
}

}  // namespace eng

#else

namespace eng {

void HoldStackTraceTables() {}
void LetGoStackTraceTables() {}
bool StackTraceTablesHeld() { return false; }

const char* StackTraceBackend() { return "none"; }

std::string CaptureStackTrace() { return {}; }

}  // namespace eng

#endif
