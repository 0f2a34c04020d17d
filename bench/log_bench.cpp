// Cost of one warning in the game's log, stack trace included (the file log writes every
// warning and error with its trace), against a plain message, which carries none.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/stack_trace.hpp"

namespace {

void BM_Message(benchmark::State& state) {
  eng::Log log;
  log.SetQuiet(true);
  size_t bytes = 0;
  log.Subscribe(
      [&](const std::string& t, const std::string& trace, eng::LogType) { bytes += t.size() + trace.size(); });
  for (auto _ : state) log.Message("a plain line");
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_Message);

// The first trace of a process also reads the symbol tables and line tables it needs.
void BM_WarningWithTrace(benchmark::State& state) {
  eng::Log log;
  log.SetQuiet(true);
  size_t bytes = 0;
  log.Subscribe(
      [&](const std::string& t, const std::string& trace, eng::LogType) { bytes += t.size() + trace.size(); });
  for (auto _ : state) log.Warning("a warning");
  benchmark::DoNotOptimize(bytes);
  state.SetLabel(eng::StackTraceBackend());
}
BENCHMARK(BM_WarningWithTrace);

// An error from a call site seen before: its frames are named from the cache, no tables
// are read.
void BM_ErrorSeenSite(benchmark::State& state) {
  eng::Log log;
  log.SetQuiet(true);
  size_t bytes = 0;
  log.Subscribe(
      [&](const std::string& t, const std::string& trace, eng::LogType) { bytes += t.size() + trace.size(); });
  for (auto _ : state) log.Error("an error");
  benchmark::DoNotOptimize(bytes);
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
  log.SetQuiet(true);
  size_t bytes = 0;
  log.Subscribe(
      [&](const std::string& t, const std::string& trace, eng::LogType) { bytes += t.size() + trace.size(); });
  for (auto _ : state) sites[next++ % 10](log);
  benchmark::DoNotOptimize(bytes);
  state.SetLabel(eng::StackTraceTablesHeld() ? "tables held" : "tables let go");
}
BENCHMARK(BM_ErrorNewSite)->Iterations(1)->Repetitions(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
