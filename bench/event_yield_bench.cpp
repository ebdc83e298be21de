// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of the window's yield in the generator's loops: the same complete grids built with no
// yield, with a yield that only counts, and with the program's own yield (which runs the events
// about every 10 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "core/hooks.h"
#include "generator/generator.h"
#include "generator/random_stream.h"
#include "platform/event_yield.h"

namespace {

class CountingYield final : public tb::YieldHook {
 public:
  void Yield() override { ++calls; }
  long calls = 0;
};

template <class Yield>
void BuildGrids(benchmark::State& state, Yield& yield) {
  tb::AppState app;
  tb::BufferedMt19937 random(1);
  tb::NoProgress progress;
  tb::GeneratorHooks hooks{yield, random, progress};
  for (auto _ : state) {
    tb::BuildSolutionGrid(app, hooks);
    benchmark::DoNotOptimize(app.SolutionGrid);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_GridsNoYield(benchmark::State& state) {
  tb::NoYield yield;
  BuildGrids(state, yield);
}
BENCHMARK(BM_GridsNoYield)->Unit(benchmark::kMillisecond);

void BM_GridsCountingYield(benchmark::State& state) {
  CountingYield yield;
  BuildGrids(state, yield);
  state.counters["yields_per_grid"] = static_cast<double>(yield.calls) / state.iterations();
}
BENCHMARK(BM_GridsCountingYield)->Unit(benchmark::kMillisecond);

void BM_GridsEventYield(benchmark::State& state) {
  tb::EventYield yield;
  BuildGrids(state, yield);
}
BENCHMARK(BM_GridsEventYield)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
