// Stack traces of the log name the functions of the call and, where the binary has
// debug information (every build of this project), their source file and line.
#include "engine/core/stack_trace.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

struct Heard {
  std::string trace;
  int calls = 0;
  int warnLine = 0, callLine = 0;  // source lines of the two calls
};

// Two frames of our own under the log, kept as real frames (not inlined, not tail calls).
[[gnu::noinline]] void WarnFromInside(eng::Log& log, Heard& h) {
  h.warnLine = (log.Warning("from inside"), __LINE__);
  ++h.calls;
}
[[gnu::noinline]] void CallerOfWarn(eng::Log& log, Heard& h) {
  h.callLine = (WarnFromInside(log, h), __LINE__);
  ++h.calls;
}

TEST(StackTrace, NamesTheCallersFunctionsAndLinesAndLeavesTheLogOut) {
  eng::Log log;
  log.SetQuiet(true);
  log.SetWarningTraces(true);
  Heard h;
  std::string plainTrace = "unset";
  log.Subscribe([&](const std::string& text, const std::string& trace, eng::LogType type) {
    if (type == eng::LogType::Log) plainTrace = trace;
    if (text == "from inside") h.trace = trace;
  });
  log.Message("plain");
  EXPECT_EQ(plainTrace, "") << "ordinary messages carry no trace";
  CallerOfWarn(log, h);
  if (std::string(eng::StackTraceBackend()) == "none") GTEST_SKIP() << "this platform's C library has no backtrace";
  const std::vector<std::string> lines = Lines(h.trace);
  ASSERT_GE(lines.size(), 3u) << h.trace;
  if (std::string(eng::StackTraceBackend()) != "libdw") GTEST_SKIP() << "names need libdw: " << h.trace;
  // innermost first, the log's own frames left out
  EXPECT_EQ(lines[0].rfind("(anonymous namespace)::WarnFromInside(eng::Log&", 0), 0u) << h.trace;
  EXPECT_NE(lines[0].find("(tests/engine/core/stack_trace_test.cpp:" + std::to_string(h.warnLine) + ")"),
            std::string::npos)
      << h.trace;
  EXPECT_EQ(lines[1].rfind("(anonymous namespace)::CallerOfWarn(eng::Log&", 0), 0u) << h.trace;
  EXPECT_NE(lines[1].find("stack_trace_test.cpp:" + std::to_string(h.callLine) + ")"), std::string::npos) << h.trace;
  EXPECT_EQ(h.trace.find("eng::Log::"), std::string::npos) << h.trace;
  // the frames of the C library at the bottom still name their library
  EXPECT_NE(h.trace.find("libc.so"), std::string::npos) << h.trace;
}

// A warning is said without its trace unless asked; errors always carry theirs.
TEST(StackTrace, OnlyErrorsAndExceptionsCarryATraceUnlessWarningsAskForIt) {
  eng::Log log;
  log.SetQuiet(true);
  std::map<std::string, std::string> traces;
  log.Subscribe([&](const std::string& text, const std::string& trace, eng::LogType) { traces[text] = trace; });
  log.Warning("warned");
  log.Error("failed");
  log.Exception("thrown");
  if (std::string(eng::StackTraceBackend()) == "none") GTEST_SKIP() << "this platform's C library has no backtrace";
  EXPECT_EQ(traces["warned"], "");
  EXPECT_NE(traces["failed"], "");
  EXPECT_NE(traces["thrown"], "");
  log.SetWarningTraces(true);
  log.Warning("warned");
  EXPECT_NE(traces["warned"], "");
}

// The tables that name frames are read for a trace with new call sites and let go after
// it; a later trace from another new site reads them again and is named as fully.
[[gnu::noinline]] int FailHere(eng::Log& log) { return (log.Error("first"), __LINE__); }
[[gnu::noinline]] int FailThere(eng::Log& log) { return (log.Error("second"), __LINE__); }

TEST(StackTrace, TablesAreLetGoAfterATraceAndReadAgainForANewSite) {
  if (std::string(eng::StackTraceBackend()) != "libdw") GTEST_SKIP() << "only libdw reads tables";
  eng::Log log;
  log.SetQuiet(true);
  std::map<std::string, std::string> traces;
  log.Subscribe([&](const std::string& text, const std::string& trace, eng::LogType) { traces[text] = trace; });
  const int first = FailHere(log);
  EXPECT_FALSE(eng::StackTraceTablesHeld());
  const int second = FailThere(log);
  EXPECT_FALSE(eng::StackTraceTablesHeld());
  EXPECT_EQ(traces["first"].rfind("(anonymous namespace)::FailHere(eng::Log&", 0), 0u) << traces["first"];
  EXPECT_NE(traces["first"].find("stack_trace_test.cpp:" + std::to_string(first) + ")"), std::string::npos);
  EXPECT_EQ(traces["second"].rfind("(anonymous namespace)::FailThere(eng::Log&", 0), 0u) << traces["second"];
  EXPECT_NE(traces["second"].find("stack_trace_test.cpp:" + std::to_string(second) + ")"), std::string::npos);
  // held while a hold lasts (a burst of errors; a run whose warnings carry traces), let go
  // with the last
  {
    eng::StackTraceTablesHold burst;
    log.SetWarningTraces(true);
    log.Warning("kept");
    EXPECT_TRUE(eng::StackTraceTablesHeld());
    log.SetWarningTraces(false);
    EXPECT_TRUE(eng::StackTraceTablesHeld());
  }
  EXPECT_FALSE(eng::StackTraceTablesHeld());
}

}  // namespace
