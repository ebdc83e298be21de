// SPDX-License-Identifier: GPL-3.0-or-later
// The complete-grid builder: a box-by-box random filler that redraws failing boxes and restarts
// the grid after dead ends, and the grid tests and screens it uses.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "generator/build_plan.h"
#include "generator/builder_variants.h"
#include "generator/engine.h"
#include "generator/generator.h"
#include "generator/grid_tests.h"
#include "generator/random_stream.h"

namespace tb {

namespace {

using plan::kAllDigits;
using plan::kCandidates;

// Candidate counts and choices by table, for any processor.
struct Isa {
  static int Count(unsigned candidates) { return kCandidates.count[candidates >> 1]; }
  static unsigned Bit(unsigned candidates, int k) { return kCandidates.bit[candidates >> 1][k]; }
};

#include "generator/builder_impl.h"

}  // namespace

HoleLimits HoleLimitsForLevel(int level) {
  constexpr HoleLimits kTable[7] = {{1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}, {4, 5}};
  if (level < 1 || level > 7) return {0, 0};
  return kTable[level - 1];
}

void ClearSolutionGrid(AppState& state, YieldHook& yield) {
  for (auto& entry : state.SolutionGrid) {
    yield.Yield();
    entry = 0;
  }
}

void ClearSolutionGrid(AppState& state) { state.SolutionGrid.fill(0); }

void BuildSolutionGridPortable(AppState& state, GeneratorHooks& hooks) {
  engine::WithConcreteHooks(
      hooks, [&](auto& random, auto& yield) { RunBuilder(state, random, yield, hooks.progress); });
}

void RunBuilderAttemptsPortable(AppState& state, BufferedMt19937& random, AttemptSink& sink) {
  RunBuilderAttempts(state, random, sink);
}

void RunBuilderAttemptsFastest(AppState& state, BufferedMt19937& random, AttemptSink& sink) {
  static const bool bmi2 = Bmi2BuilderUsable();
  if (bmi2) {
    RunBuilderAttemptsBmi2(state, random, sink);
  } else {
    RunBuilderAttemptsPortable(state, random, sink);
  }
}

void BuildSolutionGrid(AppState& state, GeneratorHooks& hooks) {
  static const bool bmi2 = Bmi2BuilderUsable();
  if (bmi2 && BuildSolutionGridBmi2(state, hooks)) return;
  BuildSolutionGridPortable(state, hooks);
}

void PickDigit(AppState& state, RandomSource& random) {
  if (state.PickFailed != 0) return;
  const unsigned candidates = kAllDigits & ~static_cast<unsigned>(state.ExcludedDigits);
  if (candidates == 0) {
    state.PickFailed = 1;
    return;
  }
  const unsigned bit = Isa::Bit(candidates, engine::Choose(random, Isa::Count(candidates)));
  state.PickedDigit = static_cast<int16_t>(__builtin_ctz(bit));
}

void CheckUnitSums(AppState& state, YieldHook& yield) {
  yield.Yield();
  state.GridFault = engine::UnitSumsFault(state.SolutionGrid.data()) ? 1 : 0;
}

void CheckDigitCounts(AppState& state, YieldHook& yield) {
  yield.Yield();
  state.GridFault = engine::DigitCountsFault(state.SolutionGrid.data()) ? 1 : 0;
}

void ScreenBoxPair(AppState& state, YieldHook& yield, Box a, Box b) {
  yield.Yield();
  int first = static_cast<int>(a), second = static_cast<int>(b);
  if (first > second) std::swap(first, second);
  state.DeadlyFound =
      first != second && engine::PairHoldsRectangle(state.SolutionGrid.data(), first, second) ? 1
                                                                                              : 0;
}

void ScreenDistantPairs(AppState& state, YieldHook& yield) {
  yield.Yield();
  state.DeadlyFound = 0;
  for (size_t i = 0; i < plan::kDistantPairs.size(); ++i) {
    if (i > 0) yield.Yield();
    if (engine::PairHoldsRectangle(state.SolutionGrid.data(), plan::kDistantPairs[i][0],
                                   plan::kDistantPairs[i][1])) {
      state.DeadlyFound = 1;
      return;
    }
  }
}

}  // namespace tb
