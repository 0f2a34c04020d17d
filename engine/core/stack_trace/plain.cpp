// Stack traces through the C library's backtrace_symbols: names of exported functions
// with offsets, or addresses. Used where libdw is not available; where the C library has
// no backtrace at all (a web build), traces are empty.
#include <string>

#include "engine/core/stack_trace.hpp"

#if __has_include(<execinfo.h>)
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace eng {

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

const char* StackTraceBackend() { return "none"; }

std::string CaptureStackTrace() { return {}; }

}  // namespace eng

#endif
