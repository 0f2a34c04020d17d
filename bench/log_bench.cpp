// Cost of one warning in the game's log, stack trace included (the file log writes every
// warning and error with its trace), against a plain message, which carries none.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
