// SPDX-License-Identifier: GPL-3.0-or-later
// The builder and the digger on several threads against them on one: the same grids and puzzles
// from the same stream.
#include <gtest/gtest.h>

#include <vector>

#include "core/app_state.h"
#include "core/hooks.h"
#include "generator/generator.h"
#include "generator/parallel_generator.h"
#include "generator/random_stream.h"

namespace tb {
namespace {

struct Split {
  int threads;
  ParallelGenerator::Spacing spacing;
  int count;
};

void SetLevel(AppState& state, int level) {
  const HoleLimits limits = HoleLimitsForLevel(level);
  state.Difficulty = static_cast<uint8_t>(level);
  state.MinHolesPerBox = limits.min_holes;
  state.MaxHolesPerBox = limits.max_holes;
}

class ParallelGrids : public ::testing::TestWithParam<Split> {};

// Spacings far below how far two chains run before they meet make chains run on past several
// others; large ones let a few chains cover a grid; few records make chains run out of them and
// the search begin again.
TEST_P(ParallelGrids, AreTheGridsOfTheBuilderOnOneThreadWithTheStreamAtTheSameDraw) {
  const Split split = GetParam();
  BufferedMt19937 alone(2024), shared(2024);
  AppState one, many;
  NoYield yield;
  NoProgress progress;
  GeneratorHooks hooks{yield, alone, progress};
  ParallelGenerator generator(split.threads, split.spacing);
  ASSERT_EQ(generator.threads(), split.threads);
  for (int i = 0; i < split.count; ++i) {
    BuildSolutionGrid(one, hooks);
    generator.BuildSolutionGrid(many, shared);
    ASSERT_EQ(many.SolutionGrid, one.SolutionGrid) << "grid " << i;
    ASSERT_EQ(many.PickedDigit, one.PickedDigit) << "grid " << i;
    ASSERT_EQ(many.PickFailed, one.PickFailed);
    ASSERT_EQ(many.GridFault, one.GridFault);
    ASSERT_EQ(many.DeadlyFound, one.DeadlyFound);
    ASSERT_EQ(shared.Position(), alone.Position()) << "grid " << i;
    // Something else draws between two grids, as the digger does: a little, so that the chains
    // run ahead for this grid serve the next, or now and then far more than they reached.
    for (int k = 0; k < 37 * i % 101; ++k) ASSERT_EQ(shared.Next24(), alone.Next24());
    if (i % 5 == 4) {
      shared.Skip(3000000);
      alone.Skip(3000000);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Splits, ParallelGrids,
                         ::testing::Values(Split{1, {}, 5}, Split{2, {}, 20},
                                           Split{3, {1024, 256}, 20}, Split{4, {4096, 256}, 20},
                                           Split{8, {16384, 256}, 20}, Split{5, {300000, 256}, 10},
                                           Split{4, {8192, 256, 64}, 10}));

TEST(ParallelGeneratorStreams, TwoStreamsInTurnGetTheGridsEachWouldGetAlone) {
  // What one stream's chains found ahead says nothing of another's.
  BufferedMt19937 alone[2] = {BufferedMt19937(1), BufferedMt19937(2)};
  BufferedMt19937 shared[2] = {BufferedMt19937(1), BufferedMt19937(2)};
  NoYield yield;
  NoProgress progress;
  ParallelGenerator generator(6);
  for (int i = 0; i < 12; ++i) {
    const int s = i % 2;
    AppState one, many;
    GeneratorHooks hooks{yield, alone[s], progress};
    BuildSolutionGrid(one, hooks);
    generator.BuildSolutionGrid(many, shared[s]);
    ASSERT_EQ(many.SolutionGrid, one.SolutionGrid) << "grid " << i;
    ASSERT_EQ(shared[s].Position(), alone[s].Position()) << "grid " << i;
  }
}

class ParallelPuzzles : public ::testing::TestWithParam<Split> {};

// Level 7 rejects thousands of dug attempts before one passes; levels 5 and 6 dig as sets too, 3
// digs another way.
TEST_P(ParallelPuzzles, AreThePuzzlesOfTheDiggerOnOneThreadWithTheStreamAtTheSameDraw) {
  const Split split = GetParam();
  ParallelGenerator generator(split.threads, split.spacing);
  for (int level : {7, 6, 5, 3}) {
    BufferedMt19937 alone(31 + level), shared(31 + level);
    AppState one, many;
    SetLevel(one, level);
    SetLevel(many, level);
    NoYield yield;
    NoProgress progress;
    GeneratorHooks hooks{yield, alone, progress};
    for (int i = 0; i < split.count; ++i) {
      BuildSolutionGrid(one, hooks);
      many.SolutionGrid = one.SolutionGrid;
      shared = alone;
      const DigOutcome expected = DigHoles(one, hooks);
      ASSERT_EQ(generator.DigHoles(many, shared), expected);
      ASSERT_EQ(many.ProblemGrid, one.ProblemGrid) << "level " << level << " puzzle " << i;
      ASSERT_EQ(many.DigAccepted, one.DigAccepted);
      ASSERT_EQ(many.DigitBalanceFailed, one.DigitBalanceFailed);
      ASSERT_EQ(shared.Position(), alone.Position()) << "level " << level << " puzzle " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Splits, ParallelPuzzles,
                         ::testing::Values(Split{2, {}, 4}, Split{4, {1 << 16, 256}, 4},
                                           Split{8, {1 << 16, 2048}, 4},
                                           Split{3, {1 << 16, 100000}, 3},
                                           Split{6, {1 << 16, 4096, 40}, 3}));

TEST(ParallelGeneratorStop, WithAStopFlagSetTheBuilderEndsAfterOneAttemptAsOnOneThread) {
  BufferedMt19937 alone(5), shared(5);
  AppState one, many;
  one.AbortFlag = 1;
  many.AbortFlag = 1;
  NoYield yield;
  NoProgress progress;
  GeneratorHooks hooks{yield, alone, progress};
  BuildSolutionGrid(one, hooks);
  ParallelGenerator(4).BuildSolutionGrid(many, shared);
  EXPECT_EQ(many.SolutionGrid, one.SolutionGrid);
  EXPECT_EQ(shared.Position(), alone.Position());
  EXPECT_LT(shared.Position(), 2000u);  // one attempt, not a whole grid
}

}  // namespace
}  // namespace tb
