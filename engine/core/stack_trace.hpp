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

// The tables a backend reads to name frames (libdw: symbols and DWARF lines, some 20 MiB
// for this game's unstripped program) are let go after each trace that needed them;
// frames seen before stay named without them. A hold keeps them read between traces
// while it lasts: a burst of errors, a run whose warnings carry traces too. Holds count;
// process-wide.
void HoldStackTraceTables();
void LetGoStackTraceTables();
bool StackTraceTablesHeld();

class StackTraceTablesHold {
 public:
  StackTraceTablesHold() { HoldStackTraceTables(); }
  ~StackTraceTablesHold() { LetGoStackTraceTables(); }
  StackTraceTablesHold(const StackTraceTablesHold&) = delete;
  StackTraceTablesHold& operator=(const StackTraceTablesHold&) = delete;
};

// Name of the backend in use ("libdw", "backtrace_symbols", "none"), for messages and tests.
const char* StackTraceBackend();

}  // namespace eng
