// Cost of one warning in the game's log, stack trace included (the file log writes every
// warning and error with its trace), against a plain message, which carries none.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/stack_trace.hpp"

namespace {

// Runs `line(log)` once an iteration on a quiet log whose one subscriber counts the bytes
// it is handed, as the file log would write them (text and trace).
template <class Line>
void Lines(benchmark::State& state, eng::Log& log, Line line) {
  log.SetQuiet(true);
  size_t bytes = 0;
  log.Subscribe(
      [&](const std::string& t, const std::string& trace, eng::LogType) { bytes += t.size() + trace.size(); });
  for (auto _ : state) line(log);
  benchmark::DoNotOptimize(bytes);
}

void BM_Message(benchmark::State& state) {
  eng::Log log;
  Lines(state, log, [](eng::Log& l) { l.Message("a plain line"); });
}
BENCHMARK(BM_Message);

// A warning with its trace, as when traces are asked for warnings too. The first trace of
// a process also reads the symbol tables and line tables it needs.
void BM_WarningWithTrace(benchmark::State& state) {
  eng::Log log;
  log.SetWarningTraces(true);
  Lines(state, log, [](eng::Log& l) { l.Warning("a warning"); });
  state.SetLabel(eng::StackTraceBackend());
}
BENCHMARK(BM_WarningWithTrace);

// A warning as the game logs it by default: no trace.
void BM_Warning(benchmark::State& state) {
  eng::Log log;
  Lines(state, log, [](eng::Log& l) { l.Warning("a warning"); });
}
BENCHMARK(BM_Warning);

// An error from a call site seen before: its frames are named from the cache, no tables
// are read.
void BM_ErrorSeenSite(benchmark::State& state) {
  eng::Log log;
  Lines(state, log, [](eng::Log& l) { l.Error("an error"); });
  state.SetLabel(eng::StackTraceBackend());
}
BENCHMARK(BM_ErrorSeenSite);

// An error from a call site not seen before: the tables are read for it and let go after
// (each repetition a new site; one iteration each).
template <int N>
[[gnu::noinline]] void ErrorAt(eng::Log& log) {
  log.Error("site " + std::to_string(N));
}
void BM_ErrorNewSite(benchmark::State& state) {
  static void (*const sites[])(eng::Log&) = {ErrorAt<0>, ErrorAt<1>, ErrorAt<2>, ErrorAt<3>, ErrorAt<4>,
                                             ErrorAt<5>, ErrorAt<6>, ErrorAt<7>, ErrorAt<8>, ErrorAt<9>};
  static size_t next = 0;
  eng::Log log;
  Lines(state, log, [](eng::Log& l) { sites[next++ % 10](l); });
  state.SetLabel(eng::StackTraceTablesHeld() ? "tables held" : "tables let go");
}
BENCHMARK(BM_ErrorNewSite)->Iterations(1)->Repetitions(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
