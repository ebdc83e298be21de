// SPDX-License-Identifier: GPL-3.0-or-later
// The complete-grid builder: a box-by-box random filler that redraws failing boxes and restarts
// the grid after dead ends, and the grid tests and screens it uses.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "generator/build_plan.h"
#include "generator/builder_bmi2.h"
#include "generator/draws.h"
#include "generator/generator.h"
#include "generator/grid_tests.h"
#include "generator/random_stream.h"

namespace tb {
namespace {

using draws::Stopped;

// Candidate counts and choices by table, for any processor.
struct Isa {
  static int Count(unsigned candidates) { return plan::kCandidates.count[candidates >> 1]; }
  static unsigned Bit(unsigned candidates, int k) {
    return plan::kCandidates.bit[candidates >> 1][k];
  }
  static unsigned Extract(unsigned bits, unsigned digits) {
    unsigned packed = 0;
    for (int i = 0; i < 3; ++i) {
      packed |= ((bits >> __builtin_ctz(digits)) & 1u) << i;
      digits &= digits - 1;
    }
    return packed;
  }
};

#include "generator/builder.h"

}  // namespace

void ClearSolutionGrid(AppState& state, YieldHook& yield) {
  for (auto& entry : state.SolutionGrid) {
    yield.Yield();
    entry = 0;
  }
}

void ClearSolutionGrid(AppState& state) { state.SolutionGrid.fill(0); }

void BuildSolutionGrid(AppState& state, GeneratorHooks& hooks) {
  // The window draws from the buffered stream: read straight from its buffer, the same draws
  // cost a third of the time they take through the virtual call (the click-to-board time).
  if (auto* stream = dynamic_cast<BufferedMt19937*>(&hooks.random)) {
    Builder<BufferedMt19937, YieldHook, Isa>(state, *stream, hooks.yield, hooks.progress).Run();
    return;
  }
  draws::FromHook random(hooks.random);
  Builder<draws::FromHook, YieldHook, Isa>(state, random, hooks.yield, hooks.progress).Run();
}

void BuildSolutionGrid(AppState& state, BufferedMt19937& random) {
  static const bool bmi2 = bmi2::Usable();
  if (bmi2) {
    bmi2::BuildSolutionGrid(state, random);
    return;
  }
  tables::BuildSolutionGrid(state, random);
}

void tables::BuildSolutionGrid(AppState& state, BufferedMt19937& random) {
  NoYield yield;
  NoProgress progress;
  Builder<BufferedMt19937, NoYield, Isa>(state, random, yield, progress).Run();
}

void PickDigit(AppState& state, RandomSource& random) {
  if (state.PickFailed != 0) return;
  const unsigned candidates = plan::kAllDigits & ~static_cast<unsigned>(state.ExcludedDigits);
  if (candidates == 0) {
    state.PickFailed = 1;
    return;
  }
  const int n = Isa::Count(candidates);
  draws::FromHook draw(random);
  state.PickedDigit =
      static_cast<int16_t>(__builtin_ctz(Isa::Bit(candidates, n > 1 ? draw.Below(n) : 0)));
}

void CheckUnitSums(AppState& state, YieldHook& yield) {
  yield.Yield();
  state.GridFault = grid_tests::UnitSumsFault(state.SolutionGrid.data()) ? 1 : 0;
}

void CheckDigitCounts(AppState& state, YieldHook& yield) {
  yield.Yield();
  state.GridFault = grid_tests::DigitCountsFault(state.SolutionGrid.data()) ? 1 : 0;
}

void ScreenBoxPair(AppState& state, YieldHook& yield, Box a, Box b) {
  yield.Yield();
  int first = static_cast<int>(a), second = static_cast<int>(b);
  if (first > second) std::swap(first, second);
  state.DeadlyFound =
      first != second && grid_tests::PairHoldsRectangle(state.SolutionGrid.data(), first, second)
          ? 1
          : 0;
}

void ScreenDistantPairs(AppState& state, YieldHook& yield) {
  yield.Yield();
  state.DeadlyFound = 0;
  for (size_t i = 0; i < plan::kDistantPairs.size(); ++i) {
    if (i > 0) yield.Yield();
    if (grid_tests::PairHoldsRectangle(state.SolutionGrid.data(), plan::kDistantPairs[i][0],
                                       plan::kDistantPairs[i][1])) {
      state.DeadlyFound = 1;
      return;
    }
  }
}

}  // namespace tb
