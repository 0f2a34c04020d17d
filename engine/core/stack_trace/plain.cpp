// Stack traces through the C library's backtrace_symbols: names of exported functions
// with offsets, or addresses. Used where libdw is not available.
#include <execinfo.h>

#include <cstdlib>
#include <memory>

#include "engine/core/stack_trace.hpp"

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
