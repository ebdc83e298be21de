// The builder on several threads against the builder on one: the same grids from the same stream.
#include <gtest/gtest.h>

#include <vector>

#include "core/app_state.h"
#include "core/hooks.h"
#include "generator/generator.h"
#include "generator/parallel_builder.h"
#include "generator/random_stream.h"

namespace tb {
namespace {

struct Split {
  int threads;
  uint64_t spacing;
  int grids;
};

class ParallelBuilder : public ::testing::TestWithParam<Split> {};

// Spacings far below how far two chains run before they meet make chains lose their way and
// rounds begin again; large ones let a few chains cover a grid.
TEST_P(ParallelBuilder, MakesTheGridsOfTheBuilderOnOneThreadAndLeavesTheStreamAtTheSameDraw) {
  const Split split = GetParam();
  BufferedMt19937 alone(2024), shared(2024);
  AppState one, many;
  NoYield yield;
  NoProgress progress;
  GeneratorHooks hooks{yield, alone, progress};
  ParallelGridBuilder builder(split.threads, split.spacing);
  ASSERT_EQ(builder.threads(), split.threads);
  for (int i = 0; i < split.grids; ++i) {
    BuildSolutionGrid(one, hooks);
    builder.Build(many, shared);
    ASSERT_EQ(many.SolutionGrid, one.SolutionGrid) << "grid " << i;
    ASSERT_EQ(many.PickedDigit, one.PickedDigit) << "grid " << i;
    ASSERT_EQ(many.PickFailed, one.PickFailed);
    ASSERT_EQ(many.GridFault, one.GridFault);
    ASSERT_EQ(many.DeadlyFound, one.DeadlyFound);
    ASSERT_EQ(shared.Position(), alone.Position()) << "grid " << i;
    // Something else draws between two grids, as the digger does.
    for (int k = 0; k < 37 * i % 101; ++k) ASSERT_EQ(shared.Next24(), alone.Next24());
  }
}

INSTANTIATE_TEST_SUITE_P(Splits, ParallelBuilder,
                         ::testing::Values(Split{1, 65536, 5}, Split{2, 65536, 20},
                                           Split{3, 1024, 20}, Split{4, 4096, 20},
                                           Split{8, 16384, 20}, Split{5, 300000, 10}));

TEST(ParallelBuilderStop, WithAStopFlagSetItEndsAfterOneAttemptLikeTheBuilder) {
  BufferedMt19937 alone(5), shared(5);
  AppState one, many;
  one.AbortFlag = 1;
  many.AbortFlag = 1;
  NoYield yield;
  NoProgress progress;
  GeneratorHooks hooks{yield, alone, progress};
  BuildSolutionGrid(one, hooks);
  ParallelGridBuilder(4).Build(many, shared);
  EXPECT_EQ(many.SolutionGrid, one.SolutionGrid);
  EXPECT_EQ(shared.Position(), alone.Position());
  EXPECT_LT(shared.Position(), 2000u);  // one attempt, not a whole grid
}

}  // namespace
}  // namespace tb
