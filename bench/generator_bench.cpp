// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's speed: complete grids, whole puzzles per level, and the draws alone.
#include <benchmark/benchmark.h>

#include <type_traits>
#include <vector>

#include "core/hooks.h"
#include "core/random.h"
#include "generator/engine.h"
#include "generator/generator.h"
#include "generator/parallel_generator.h"
#include "generator/random_stream.h"

namespace {

// A yield that runs no events but is called through the interface, as the window's is between
// its runs of events.
class PassingYield final : public tb::YieldHook {
 public:
  void Yield() override { ++calls_; }
  long calls() const { return calls_; }

 private:
  long calls_ = 0;
};

// One complete grid per iteration, all from one stream, with the hooks given.
template <class Random, class Yield>
void BuildGrids(benchmark::State& state) {
  tb::AppState app;
  Random random(1);
  Yield yield;
  tb::NoProgress progress;
  tb::GeneratorHooks hooks{yield, random, progress};
  for (auto _ : state) {
    tb::BuildSolutionGrid(app, hooks);
    benchmark::DoNotOptimize(app.SolutionGrid);
  }
  state.SetItemsProcessed(state.iterations());
  if constexpr (std::is_same_v<Yield, PassingYield>) {
    state.counters["yields_per_grid"] = static_cast<double>(yield.calls()) / state.iterations();
  }
}

// The stock hooks.
void BM_BuildSolutionGrid(benchmark::State& state) {
  BuildGrids<tb::BufferedMt19937, tb::NoYield>(state);
}
BENCHMARK(BM_BuildSolutionGrid)->Unit(benchmark::kMillisecond);

// A yield that is called at every yield point, as in the window.
void BM_BuildSolutionGridWithYields(benchmark::State& state) {
  BuildGrids<tb::BufferedMt19937, PassingYield>(state);
}
BENCHMARK(BM_BuildSolutionGridWithYields)->Unit(benchmark::kMillisecond);

// std::mt19937 behind Mt19937Random instead of the buffered stream (the same draws).
void BM_BuildSolutionGridPlainMt19937(benchmark::State& state) {
  BuildGrids<tb::Mt19937Random, tb::NoYield>(state);
}
BENCHMARK(BM_BuildSolutionGridPlainMt19937)->Unit(benchmark::kMillisecond);

void SetLevel(tb::AppState& app, int level) {
  const tb::HoleLimits limits = tb::HoleLimitsForLevel(level);
  app.Difficulty = static_cast<uint8_t>(level);
  app.MinHolesPerBox = limits.min_holes;
  app.MaxHolesPerBox = limits.max_holes;
}

// A whole puzzle per iteration at the level given: grid, then digging, as the tool makes them.
void BM_Puzzle(benchmark::State& state) {
  tb::AppState app;
  SetLevel(app, static_cast<int>(state.range(0)));
  tb::BufferedMt19937 random(1);
  tb::NoYield yield;
  tb::NoProgress progress;
  tb::GeneratorHooks hooks{yield, random, progress};
  for (auto _ : state) {
    tb::BuildSolutionGrid(app, hooks);
    tb::DigHoles(app, hooks);
    benchmark::DoNotOptimize(app.ProblemGrid);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Puzzle)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

// The same on the generator's threads: level, then threads. Wall time is what counts here.
void BM_PuzzleOnThreads(benchmark::State& state) {
  tb::AppState app;
  SetLevel(app, static_cast<int>(state.range(0)));
  tb::BufferedMt19937 random(1);
  tb::ParallelGenerator generator(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    generator.BuildSolutionGrid(app, random);
    generator.DigHoles(app, random);
    benchmark::DoNotOptimize(app.ProblemGrid);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PuzzleOnThreads)
    ->ArgsProduct({{1, 7}, {2, 4, 8}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Digging alone, per level, on a fixed set of complete grids made beforehand: the part of a
// puzzle's time that grows with the level.
void BM_DigHoles(benchmark::State& state) {
  tb::AppState app;
  tb::BufferedMt19937 random(1);
  tb::NoYield yield;
  tb::NoProgress progress;
  tb::GeneratorHooks hooks{yield, random, progress};
  std::vector<tb::Grid> grids(64);
  for (auto& grid : grids) {
    tb::BuildSolutionGrid(app, hooks);
    grid = app.SolutionGrid;
  }
  SetLevel(app, static_cast<int>(state.range(0)));
  size_t next = 0;
  for (auto _ : state) {
    app.SolutionGrid = grids[next];
    next = (next + 1) % grids.size();
    tb::DigHoles(app, hooks);
    benchmark::DoNotOptimize(app.ProblemGrid);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DigHoles)->DenseRange(1, 7)->Unit(benchmark::kMicrosecond);

// The floor: draws with nothing else, 1024 per iteration.
void BM_DrawsBuffered(benchmark::State& state) {
  tb::BufferedMt19937 random(1);
  for (auto _ : state) {
    uint32_t sum = 0;
    tb::engine::Draws<tb::BufferedMt19937> cursor(random);
    for (int i = 0; i < 1024; ++i) sum += cursor.Next24();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_DrawsBuffered);

void BM_DrawsMt19937Random(benchmark::State& state) {
  tb::Mt19937Random random(1);
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < 1024; ++i) sum += random.RandomUnit();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_DrawsMt19937Random);

}  // namespace
