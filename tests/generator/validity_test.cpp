// SPDX-License-Identifier: GPL-3.0-or-later
// Every finished grid is a complete grid without deadly rectangles, over many thousand runs.
#include <gtest/gtest.h>

#include "generator/generator.h"
#include "generator/random_stream.h"
#include "tests/generator/test_hooks.h"

namespace tb {
namespace {

TEST(BuildSolutionGrid, EveryGridOfFiveThousandSeededRunsIsCompleteAndFreeOfDeadlyRectangles) {
  const auto pairs = gentest::NeighbourPairs();
  ASSERT_EQ(pairs.size(), 18u);
  AppState state;
  NoYield yield;
  NoProgress progress;
  for (uint32_t seed = 1; seed <= 5000; ++seed) {
    BufferedMt19937 random(seed);
    GeneratorHooks hooks{yield, random, progress};
    BuildSolutionGrid(state, hooks);
    ASSERT_TRUE(gentest::IsCompleteGrid(state.SolutionGrid)) << "seed " << seed;
    for (auto [a, b] : pairs) {
      ASSERT_FALSE(gentest::HasDeadlyRectangle(state.SolutionGrid, a, b))
          << "seed " << seed << " boxes " << a << "-" << b;
    }
  }
}

}  // namespace
}  // namespace tb
