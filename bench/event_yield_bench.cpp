// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of the window's yield in the generator's loops: the same complete grids, and the same
// level-7 puzzles (grid and digging), made with no yield, with a yield that only counts, and with
// the program's own yield (which runs the events about every 10 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "core/hooks.h"
#include "generator/generator.h"
#include "generator/levels.h"
#include "generator/random_stream.h"
#include "platform/event_yield.h"

namespace {

class CountingYield final : public tb::YieldHook {
 public:
  void Yield() override { ++calls; }
  long calls = 0;
};

// Level 0: complete grids only; 1..7: whole puzzles of that level.
template <class Yield>
void Make(benchmark::State& state, Yield& yield) {
  const int level = static_cast<int>(state.range(0));
  tb::AppState app;
  if (level > 0) tb::SetLevel(app, *tb::LevelOf(level));
  tb::BufferedMt19937 random(1);
  tb::NoProgress progress;
  tb::GeneratorHooks hooks{yield, random, progress};
  for (auto _ : state) {
    tb::BuildSolutionGrid(app, hooks);
    if (level > 0) tb::DigHoles(app, hooks);
    benchmark::DoNotOptimize(app.ProblemGrid);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_NoYield(benchmark::State& state) {
  tb::NoYield yield;
  Make(state, yield);
}
BENCHMARK(BM_NoYield)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_CountingYield(benchmark::State& state) {
  CountingYield yield;
  Make(state, yield);
  state.counters["yields_per_item"] = static_cast<double>(yield.calls) / state.iterations();
}
BENCHMARK(BM_CountingYield)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_EventYield(benchmark::State& state) {
  tb::EventYield yield;
  Make(state, yield);
}
BENCHMARK(BM_EventYield)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
