// SPDX-License-Identifier: GPL-3.0-or-later
// Hole digging, the acceptance screens and the refill passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "generator/random_stream.h"
#include "tests/generator/test_hooks.h"

namespace tb {
namespace {

using gentest::CountingProgress;
using gentest::CountingRandom;
using gentest::CountingYield;
using gentest::LevelState;
using gentest::ListRandom;

// A complete grid: row r is 1..9 shifted by 3r (+1 per band).
Grid SolutionFixture() {
  Grid g{};
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c)
      g[9 * r + c] = static_cast<uint8_t>((3 * (r % 3) + r / 3 + c) % 9 + 1);
  }
  return g;
}

int PositionCell(int box, int position) {
  return 27 * (box / 3) + 3 * (box % 3) + 9 * ((position - 1) / 3) + (position - 1) % 3;
}

int Givens(const Grid& g) {
  return static_cast<int>(std::count_if(g.begin(), g.end(), [](uint8_t d) { return d != 0; }));
}
int GivensOf(const Grid& g, int digit) {
  return static_cast<int>(std::count(g.begin(), g.end(), digit));
}
int HolesInBox(const Grid& g, int box) {
  int n = 0;
  for (int p = 1; p <= 9; ++p) n += g[PositionCell(box, p)] == 0;
  return n;
}

// A state holding a complete grid built from `seed`, ready for digging at `level`.
AppState BuiltState(int level, uint32_t seed) {
  AppState state = LevelState(level);
  BufferedMt19937 random(seed);
  BuildSolutionGrid(state, random);
  return state;
}

// ---- DigHoles ----------------------------------------------------------------------------------

TEST(DigHoles, EmptiesBetweenTheLevelsLimitsOfDistinctCellsInEveryBox) {
  for (int level = 1; level <= 7; ++level) {
    const Level& limits = *LevelOf(level);
    for (uint32_t seed = 1; seed <= 25; ++seed) {
      AppState state = BuiltState(level, seed);
      // Yield 1 starts the run, yield 2 the copy, then one yield before each hole's draw, so the
      // n-th yield finds n - 3 holes, up to and including the first yield after the digging. The
      // yield after that one is the first to find another number.
      CountingYield yield;
      Grid dug{}, previous{};
      bool seen = false;
      yield.on_yield = [&](long n) {
        const long holes = std::count(state.ProblemGrid.begin(), state.ProblemGrid.end(), 0);
        if (!seen && n >= 4 && holes != n - 3) {
          dug = previous;
          seen = true;
        }
        previous = state.ProblemGrid;
      };
      CountingRandom random(seed);
      NoProgress progress;
      GeneratorHooks hooks{yield, random, progress};
      ASSERT_EQ(DigHoles(state, hooks), DigOutcome::LoopEnded);
      ASSERT_TRUE(seen);
      for (int box = 0; box < 9; ++box) {
        const int holes = HolesInBox(dug, box);
        EXPECT_GE(holes, limits.min_holes) << "level " << level << " box " << box;
        EXPECT_LE(holes, limits.max_holes) << "level " << level << " box " << box;
      }
    }
  }
}

TEST(DigHoles, AnAcceptedPuzzleKeepsOnlySolutionDigitsAndEnoughOfEach) {
  for (int level = 1; level <= 7; ++level) {
    for (uint32_t seed = 100; seed < 120; ++seed) {
      AppState state = BuiltState(level, seed);
      const Grid solution = state.SolutionGrid;
      BufferedMt19937 random(seed);
      NoYield yield;
      CountingProgress progress;
      GeneratorHooks hooks{yield, random, progress};
      ASSERT_EQ(DigHoles(state, hooks), DigOutcome::LoopEnded);
      EXPECT_EQ(state.SolutionGrid, solution);
      EXPECT_EQ(state.DigAccepted, 1);
      for (int i = 0; i < 81; ++i) {
        EXPECT_TRUE(state.ProblemGrid[i] == 0 || state.ProblemGrid[i] == solution[i]);
      }
      for (int d = 1; d <= 9; ++d)
        EXPECT_GE(GivensOf(state.ProblemGrid, d), 4) << "level " << level;
      EXPECT_GE(progress.ticks, 1);
      EXPECT_EQ(progress.last_show, 100);
      EXPECT_EQ(progress.last_blank, 150);
    }
  }
}

TEST(DigHoles, ACancelDuringTheDiggingStopsRightAfterTheNextPositionDraw) {
  AppState state = BuiltState(4, 5);
  CountingYield yield(&state, 10);  // before the eighth hole's draw
  CountingRandom random(5);
  long draws_at_cancel = -1;
  yield.on_yield = [&](long n) {
    if (n == 10) draws_at_cancel = random.draws();
  };
  CountingProgress progress;
  GeneratorHooks hooks{yield, random, progress};
  EXPECT_EQ(DigHoles(state, hooks), DigOutcome::StoppedInDigging);
  EXPECT_EQ(random.draws(), draws_at_cancel + 1);
  EXPECT_EQ(std::count(state.ProblemGrid.begin(), state.ProblemGrid.end(), 0), 7);
  EXPECT_EQ(progress.ticks, 0);
  EXPECT_EQ(yield.yields(), 10);
}

TEST(DigHoles, ACancelInsideTheBalancingEndsTheLoopWithoutRefills) {
  AppState state = BuiltState(7, 9);
  CountingRandom random(9);
  long draws_at_cancel = -1;
  Grid at_cancel{};
  CountingYield yield;
  long balance_yield = -1;
  yield.on_yield = [&](long n) {
    const long holes = std::count(state.ProblemGrid.begin(), state.ProblemGrid.end(), 0);
    if (balance_yield < 0 && n >= 4 && holes != n - 3) balance_yield = n;  // in its first scan
    if (balance_yield > 0 && n == balance_yield + 5) {
      state.AbortFlag = 1;
      draws_at_cancel = random.draws();
      at_cancel = state.ProblemGrid;
    }
  };
  CountingProgress progress;
  GeneratorHooks hooks{yield, random, progress};
  EXPECT_EQ(DigHoles(state, hooks), DigOutcome::LoopEnded);
  EXPECT_EQ(random.draws(), draws_at_cancel);
  EXPECT_EQ(state.ProblemGrid, at_cancel);
  EXPECT_EQ(state.DigAccepted, 0);
  EXPECT_EQ(progress.ticks, 0);  // the attempt never reached the line screen
}

// ---- BalanceDigitCounts -------------------------------------------------------------------------

// Givens of the fixture solution: digit d keeps the first count[d] of its cells, in cell order.
Grid KeepFirst(const Grid& solution, const int (&count)[10]) {
  Grid p{};
  int kept[10] = {};
  for (int i = 0; i < 81; ++i) {
    const int d = solution[i];
    if (kept[d] < count[d]) {
      p[i] = solution[i];
      ++kept[d];
    }
  }
  return p;
}

std::vector<int> CellsOf(const Grid& solution, int digit) {
  std::vector<int> cells;
  for (int i = 0; i < 81; ++i) {
    if (solution[i] == digit) cells.push_back(i);
  }
  return cells;
}

struct Balanced {
  AppState state;
  long draws;
};

Balanced Balance(const int (&count)[10], std::vector<double> r) {
  Balanced b{LevelState(7), 0};
  b.state.SolutionGrid = SolutionFixture();
  b.state.ProblemGrid = KeepFirst(b.state.SolutionGrid, count);
  ListRandom random(std::move(r));
  NoYield yield;
  NoProgress progress;
  GeneratorHooks hooks{yield, random, progress};
  BalanceDigitCounts(b.state, hooks);
  b.draws = random.draws();
  return b;
}

TEST(BalanceDigitCounts, ThreeGivensPassTheBalanceButFailTheMinimum) {
  // Nothing is given often enough to be thinned or rarely enough to be topped up.
  Balanced b = Balance({0, 3, 4, 4, 4, 4, 4, 4, 4, 4}, {});
  EXPECT_EQ(b.draws, 0);
  EXPECT_EQ(b.state.DigitBalanceFailed, 0);
  NoYield yield;
  CheckDigitMinimum(b.state, yield);
  EXPECT_EQ(b.state.DigAccepted, 0);
  b.state.ProblemGrid[CellsOf(b.state.SolutionGrid, 1)[5]] = 1;  // a fourth 1
  CheckDigitMinimum(b.state, yield);
  EXPECT_EQ(b.state.DigAccepted, 1);
}

TEST(BalanceDigitCounts, ADigitGivenNineTimesLosesOneToFiveGivensByItsDrawsWithReplacement) {
  const int counts[10] = {0, 9, 4, 4, 4, 4, 4, 4, 4, 4};
  // Five draws of the same row take one given; five different rows take five.
  EXPECT_EQ(GivensOf(Balance(counts, {0, 0, 0, 0, 0}).state.ProblemGrid, 1), 8);
  EXPECT_EQ(GivensOf(Balance(counts, {0, 0.2, 0.4, 0.6, 0.8}).state.ProblemGrid, 1), 4);
  const Balanced b = Balance(counts, {0.9, 0.9, 0.2, 0.9, 0.2});
  EXPECT_EQ(GivensOf(b.state.ProblemGrid, 1), 7);
  EXPECT_EQ(b.draws, 5);
}

TEST(BalanceDigitCounts, ADigitKeepingSixGivensRejectsTheAttempt) {
  const int counts[10] = {0, 4, 4, 4, 4, 4, 4, 4, 4, 7};
  // Three draws for seven givens: rows 0, 3, 6 leave four; row 0 three times leaves six.
  Balanced spread = Balance(counts, {0, 0.45, 0.9});
  EXPECT_EQ(GivensOf(spread.state.ProblemGrid, 9), 4);
  EXPECT_EQ(spread.state.DigitBalanceFailed, 0);
  Balanced same = Balance(counts, {0, 0, 0});
  EXPECT_EQ(GivensOf(same.state.ProblemGrid, 9), 6);
  EXPECT_EQ(same.state.DigitBalanceFailed, 1);
}

TEST(BalanceDigitCounts, EqualCountsSortByDigitAndRareDigitsWithManyHolesGetNothing) {
  // 2 and 5 are given seven times, all others eight. Thinning: 9 8 7 6 4 3 lose their first
  // given each (r = 0). Then the rare ones in order 2, 5, 1, 3, 4, 6: three draws for 2 on its
  // first hole, three for 5 on its second; 1 has one hole and four draws; the thinned 3, 4, 6
  // have two holes and three draws each.
  const int counts[10] = {0, 8, 7, 8, 8, 7, 8, 8, 8, 8};
  std::vector<double> r(24, 0.0);
  for (double x : {0.0, 0.0, 0.0, 0.99, 0.99, 0.99}) r.push_back(x);
  for (int i = 0; i < 4 + 9; ++i) r.push_back(0.0);
  Balanced b = Balance(counts, r);
  EXPECT_EQ(b.draws, 24 + 6 + 4 + 9);
  const Grid& p = b.state.ProblemGrid;
  const std::vector<int> twos = CellsOf(b.state.SolutionGrid, 2),
                         fives = CellsOf(b.state.SolutionGrid, 5);
  EXPECT_NE(p[twos[7]], 0);  // 2's first hole, refilled
  EXPECT_EQ(p[twos[8]], 0);
  EXPECT_EQ(p[fives[7]], 0);
  EXPECT_NE(p[fives[8]], 0);                 // 5's second hole, refilled
  EXPECT_EQ(b.state.DigitBalanceFailed, 1);  // eights remain

  // A rare digit with six holes gets no draws: here 1 has three givens.
  const Balanced sparse = Balance({0, 3, 4, 4, 4, 4, 4, 4, 4, 4}, {});
  EXPECT_EQ(sparse.draws, 0);
}

// ---- CheckLineLimits ---------------------------------------------------------------------------

struct LineCase {
  int level;
  bool column;  // the crowded line is column 4, else row 4
  int givens;   // in that line; no other cell is given
  Flag accepted;
};

class CheckLineLimitsTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CheckLineLimitsTest, RejectsALineWithMoreGivensThanTheLevelAllows) {
  const LineCase& c = GetParam();
  AppState state = LevelState(c.level);
  const Grid solution = SolutionFixture();
  for (int k = 0; k < c.givens; ++k) {
    const int cell = c.column ? CellIndex(k, 4) : CellIndex(4, k);
    state.ProblemGrid[cell] = solution[cell];
  }
  CountingYield yield;
  state.DigAccepted = 1 - c.accepted;
  CheckLineLimits(state, yield);
  EXPECT_EQ(state.DigAccepted, c.accepted);
  if (c.accepted == 1 && c.level >= 3) {  // between the 18 lines
    EXPECT_EQ(yield.yields(), 17);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckLineLimitsTest,
                         ::testing::Values(LineCase{1, false, 9, 1}, LineCase{2, true, 9, 1},
                                           LineCase{3, false, 8, 0}, LineCase{3, false, 7, 1},
                                           LineCase{4, true, 8, 0}, LineCase{5, false, 7, 0},
                                           LineCase{6, true, 6, 1}, LineCase{7, true, 6, 0},
                                           LineCase{7, true, 5, 1}, LineCase{7, false, 6, 0}));

// ---- Refill passes -----------------------------------------------------------------------------

struct Refilled {
  AppState state;
  long draws;
};

template <class Pass>
Refilled RunPass(int level, const Grid& problem, std::vector<double> r, Pass pass) {
  Refilled out{LevelState(level), 0};
  out.state.SolutionGrid = SolutionFixture();
  out.state.ProblemGrid = problem;
  ListRandom random(std::move(r));
  NoYield yield;
  NoProgress progress;
  GeneratorHooks hooks{yield, random, progress};
  pass(out.state, hooks);
  out.draws = random.draws();
  return out;
}

// The fixture solution with the given positions of each box emptied.
Grid WithHoles(const std::vector<std::vector<int>>& positions_by_box) {
  Grid p = SolutionFixture();
  for (int box = 0; box < 9; ++box) {
    for (int position : positions_by_box[box]) p[PositionCell(box, position)] = 0;
  }
  return p;
}

TEST(RefillPasses, OnePerBoxAndBoxesInTurnChangeNothingBelowLevelFive) {
  const Grid problem = WithHoles({{1, 2}, {3}, {4, 5, 6}, {1}, {2}, {9}, {1, 9}, {5}, {7}});
  for (int level = 1; level <= 4; ++level) {
    const Refilled one = RunPass(level, problem, {}, RefillOnePerBox);
    EXPECT_EQ(one.state.ProblemGrid, problem);
    EXPECT_EQ(one.draws, 0);
    const Refilled turn = RunPass(level, problem, {}, RefillBoxesInTurn);
    EXPECT_EQ(turn.state.ProblemGrid, problem);
    EXPECT_EQ(turn.draws, 0);
  }
}

TEST(RefillPasses, OnePerBoxVisitsTheBoxWithFewestGivensFirstAndRefillsOneCellInEachBoxWithAHole) {
  // Box 4 keeps only two givens, box 8 has no hole, the others miss positions 8 and 9.
  std::vector<std::vector<int>> holes(9, {8, 9});
  holes[4] = {1, 2, 3, 4, 5, 6, 7};
  holes[8] = {};
  const Grid problem = WithHoles(holes);
  // r = 0 is position 1: a hole only in box 4. Then position 9 for the seven others.
  const Refilled out = RunPass(5, problem, {0, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9}, RefillOnePerBox);
  EXPECT_EQ(out.draws, 8);
  const Grid& p = out.state.ProblemGrid;
  EXPECT_NE(p[PositionCell(4, 1)], 0);
  EXPECT_EQ(HolesInBox(p, 4), 6);
  for (int box : {0, 1, 2, 3, 5, 6, 7}) {
    EXPECT_NE(p[PositionCell(box, 9)], 0) << box;
    EXPECT_EQ(HolesInBox(p, box), 1) << box;
  }
  EXPECT_EQ(HolesInBox(p, 8), 0);
}

TEST(RefillPasses, OnePerBoxAddsExactlyOneGivenToEveryBoxWithAHole) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    AppState state = BuiltState(5, seed);
    std::vector<std::vector<int>> holes(9);
    for (int box = 0; box < 9; ++box) {
      for (int p = 1; p <= 9; ++p) {
        if ((box * 7 + p * seed) % 4 == 0) holes[box].push_back(p);
      }
    }
    Grid problem = state.SolutionGrid;
    for (int box = 0; box < 9; ++box) {
      for (int position : holes[box]) problem[PositionCell(box, position)] = 0;
    }
    state.ProblemGrid = problem;
    CountingRandom random(seed);
    NoYield yield;
    NoProgress progress;
    GeneratorHooks hooks{yield, random, progress};
    RefillOnePerBox(state, hooks);
    for (int box = 0; box < 9; ++box) {
      const int before = HolesInBox(problem, box);
      EXPECT_EQ(HolesInBox(state.ProblemGrid, box), before > 0 ? before - 1 : 0);
    }
  }
}

TEST(RefillPasses, BandsAndStacksSkipsABandThatHasEveryDigitEvenWhenACrossingStackGetsOne) {
  // Only row 0 is given: the top band has all nine digits, every stack only three.
  Grid problem{};
  const Grid solution = SolutionFixture();
  for (int c = 0; c < 9; ++c) problem[c] = solution[c];
  // Middle band: cell 27; bottom band: cell 54; left stack: its top box, position 5 (cell 10);
  // middle stack: its middle box, position 1 (cell 30); right stack: its bottom box, position 1.
  const std::vector<double> r = {0, 0, 0, 0.5, 0.5, 0, 0.99, 0};
  for (int level : {5, 6, 7}) {
    const Refilled out = RunPass(level, problem, r, RefillIncompleteBandsAndStacks);
    const Grid& p = out.state.ProblemGrid;
    for (int cell : {27, 54, 10, 30, 60}) EXPECT_EQ(p[cell], solution[cell]) << cell;
    // Levels 5 and 6 add one more anywhere; level 7 does not.
    EXPECT_EQ(Givens(p), level == 7 ? 14 : 15) << "level " << level;
    if (level == 7) {
      EXPECT_EQ(out.draws, 8);
    }
  }
}

TEST(RefillPasses, BoxesInTurnAddsExactlyTheTargetVisitingFewestHolesFirstAndMissesDoNotCount) {
  // Boxes 0 and 3 have one hole (position 1), the others five (positions 1..5).
  std::vector<std::vector<int>> holes(9, {1, 2, 3, 4, 5});
  holes[0] = {1};
  holes[3] = {1};
  const Grid problem = WithHoles(holes);
  // Visits: box 0 hits, box 3 misses (position 5), 1, 2, 4 hit, 5 misses (position 9), 6, 7 hit.
  const Refilled out = RunPass(6, problem, {0, 0.5, 0, 0, 0, 0.9, 0, 0}, RefillBoxesInTurn);
  EXPECT_EQ(out.draws, 8);
  const Grid& p = out.state.ProblemGrid;
  EXPECT_EQ(Givens(p), Givens(problem) + 6);
  for (int box : {0, 1, 2, 4, 6, 7}) EXPECT_NE(p[PositionCell(box, 1)], 0) << box;
  EXPECT_EQ(p[PositionCell(3, 1)], 0);
  EXPECT_EQ(HolesInBox(p, 5), 5);
  EXPECT_EQ(HolesInBox(p, 8), 5);
  // Targets by level.
  for (auto [level, target] : {std::pair{5, 8}, std::pair{7, 4}}) {
    const Refilled other = RunPass(level, problem, {}, RefillBoxesInTurn);
    EXPECT_EQ(Givens(other.state.ProblemGrid), Givens(problem) + target) << "level " << level;
  }
}

}  // namespace
}  // namespace tb
