#pragma once
// The call stack of the caller as text for the log: one frame a line, innermost first,
// "function (file:line)" where the binary has debug information, else the function or
// the address and the library that holds it. The frames of the log itself are left out.
//
// One backend is linked (see CMakeLists.txt): elfutils' libdw on Linux, which reads the
// symbol tables and DWARF lines of every loaded module; or the C library's
// backtrace_symbols where libdw is missing (cmake -DDICHROMA_STACK_TRACE=plain); other
// platforms can bring their own file with these two functions.
#include <string>

namespace eng {

std::string CaptureStackTrace();

// Name of the backend in use ("libdw", "backtrace_symbols", "none"), for messages and tests.
const char* StackTraceBackend();

}  // namespace eng
