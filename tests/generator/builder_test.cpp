// SPDX-License-Identifier: GPL-3.0-or-later
// The complete-grid builder and its screens, with each draw pinned by a scripted list of r.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "generator/levels.h"
#include "generator/random_stream.h"
#include "tests/generator/reference_model.h"
#include "tests/generator/test_hooks.h"

namespace tb {
namespace {

using gentest::CountingProgress;
using gentest::CountingRandom;
using gentest::CountingYield;
using gentest::ListRandom;

Grid GridOf(const std::string& digits) {
  Grid g{};
  for (int i = 0; i < 81; ++i) g[i] = static_cast<uint8_t>(digits[i] - '0');
  return g;
}

// The digits of `cells` as a text.
std::string Digits(const Grid& g, std::initializer_list<int> cells) {
  std::string s;
  for (int c : cells) s += static_cast<char>('0' + g[c]);
  return s;
}

// Its only deadly rectangle lies in BL and BR.
const char* const kOnlyBottomLeftAndRight =
    "912856437437129856586347129843672915671985243295413768354791682728564391169238574";

// ---- PickDigit ---------------------------------------------------------------------------------

struct PickCase {
  const char* what;
  uint16_t excluded;  // bit d = digit d
  Flag failed_before;
  std::vector<double> r;
  int16_t picked;
  Flag failed;
  long draws;
};

class PickDigitTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickDigitTest, TakesTheCandidateAtFloorNrAmongTheFreeDigits) {
  const PickCase& c = GetParam();
  AppState state;
  state.ExcludedDigits = c.excluded;
  state.PickFailed = c.failed_before;
  state.PickedDigit = 4;
  ListRandom random(c.r);
  PickDigit(state, random);
  EXPECT_EQ(state.PickedDigit, c.picked) << c.what;
  EXPECT_EQ(state.PickFailed, c.failed) << c.what;
  EXPECT_EQ(random.draws(), c.draws) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickDigitTest,
    ::testing::Values(
        PickCase{"nine candidates, smallest r", 0, 0, {0.0}, 1, 0, 1},
        PickCase{"nine candidates, largest r", 0, 0, {1.0 - 1.0 / 16777216}, 9, 0, 1},
        PickCase{
            "1, 3 and 5 excluded: 2 4 6 7 8 9, floor(6 * 0.5) = 3", 0b101010, 0, {0.5}, 7, 0, 1},
        PickCase{"one candidate: taken without a draw", 0x3FE & ~(1u << 7), 0, {}, 7, 0, 0},
        PickCase{"none left: fails, keeps the old digit", 0x3FE, 0, {}, 4, 1, 0},
        PickCase{"after a failure: nothing happens", 0, 1, {}, 4, 1, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// ---- Builder runs with scripted draws ---------------------------------------------------------

struct BuilderRun {
  AppState state;
  CountingYield yield;
  CountingProgress progress;
  explicit BuilderRun(long stop_at_yield = 0) : yield(&state, stop_at_yield) {}
  void Build(RandomSource& random) {
    GeneratorHooks hooks{yield, random, progress};
    BuildSolutionGrid(state, hooks);
  }
};

TEST(BuildSolutionGrid, DrawsCellZeroFirstAndRestartsTheWholeGridWhenAPickHasNoCandidate) {
  // Cell 0 = floor(9 * 0.5) + 1 = 5; every later r = 0 takes the smallest candidate. Then cell 21
  // finds 18, 19, 20, 3, 4, 5, 12, 13, 14 holding nine different digits: the attempt ends, and the
  // next one draws TL again from its cell 0.
  BuilderRun run;
  ListRandom random({0.5}, true);
  run.progress.on_tick = [&](long tick) {
    if (tick == 2) run.state.AbortFlag = 1;
  };
  run.Build(random);
  const Grid& g = run.state.SolutionGrid;
  EXPECT_EQ(run.progress.ticks, 2);
  EXPECT_EQ(random.draws(), 28);  // per attempt: 8 for TL, 6 before cell 21
  EXPECT_EQ(Digits(g, {0, 1, 2, 9, 10, 11, 18, 19, 20}), "123456789");
  // After the failed pick the box's picks keep the last picked digit; the box sum would be 18.
  EXPECT_EQ(Digits(g, {3, 4, 5, 12, 13, 14, 21, 22, 23}), "456123330");
  EXPECT_EQ(run.state.PickFailed, 1);
  EXPECT_EQ(run.state.PickedDigit, 3);
  EXPECT_EQ(run.yield.yields(), 1 + 81 + 2);  // the start, the clearing, one TM try per attempt
}

TEST(BuildSolutionGrid, APickWithASingleCandidateMakesNoDraw) {
  // TL from zeros is 1..9. TM: 7 8 9 / 1 2 then 3 as the only candidate left / 4 5, sum 6.
  // Yields: start, 81 clears, TM try, TL-TM screen, then the TR try (the 85th), where we stop.
  BuilderRun run(85);
  long draws_at_tr = -1;
  ListRandom random({0, 0, 0, 0, 0, 0, 0, 0, 0.55, 0.65, 0.8, 0, 0, 0, 0}, true);
  run.yield.on_yield = [&](long n) {
    if (n == 85) draws_at_tr = random.draws();
  };
  run.Build(random);
  const Grid& g = run.state.SolutionGrid;
  EXPECT_EQ(draws_at_tr, 8 + 7);
  EXPECT_EQ(Digits(g, {3, 4, 5, 12, 13, 14, 21, 22, 23}), "789123456");
  // The stop is seen when TR is complete: TR is filled from zeros, then the attempt ends.
  EXPECT_EQ(Digits(g, {6, 7, 8, 15, 16, 17, 24, 25, 26}), "456789123");
  EXPECT_EQ(random.draws(), 8 + 7 + 6);
  EXPECT_EQ(run.progress.ticks, 1);
  EXPECT_EQ(run.yield.yields(), 85);
}

// TM's first try: 7 8 4 / 1 2 3 / 5 6 and the box sum 9, which clashes with cell 20; no deadly
// rectangle. Its second try: 7 8 9 / 1 2 3 / 4 5 6.
const std::vector<double> kTopLeftThenTwoTopMiddleTries = {0,    0,    0,   0, 0, 0, 0,
                                                           0,                            // TL 1..9
                                                           0.55, 0.65, 0,   0, 0, 0, 0,  // TM try 1
                                                           0.55, 0.65, 0.8, 0, 0, 0, 0};

TEST(BuildSolutionGrid, RedrawsTheWholeTopMiddleBoxWhenItsLastDigitClashesAndKeepsTopLeft) {
  BuilderRun run(87);  // 83 and 85 begin the TM tries, 84 and 86 screen them, 87 begins TR
  long draws_at_tr = -1;
  ListRandom random(kTopLeftThenTwoTopMiddleTries, true);
  run.yield.on_yield = [&](long n) {
    if (n == 87) draws_at_tr = random.draws();
  };
  run.Build(random);
  const Grid& g = run.state.SolutionGrid;
  EXPECT_EQ(draws_at_tr, 8 + 7 + 7);
  EXPECT_EQ(Digits(g, {0, 1, 2, 9, 10, 11, 18, 19, 20}), "123456789");
  EXPECT_EQ(Digits(g, {3, 4, 5, 12, 13, 14, 21, 22, 23}), "789123456");
}

TEST(BuildSolutionGrid, ACancelWhileTopMiddleIsRedrawnStopsTheRunAtThatBoxsCompletion) {
  BuilderRun run(85);  // the click lands in the yield that begins TM's second try
  ListRandom random(kTopLeftThenTwoTopMiddleTries, true);
  run.Build(random);
  EXPECT_EQ(run.state.AbortFlag, 1);
  EXPECT_EQ(random.draws(), 8 + 7 + 7);  // the second try is still filled ...
  EXPECT_EQ(run.yield.yields(), 85);     // ... but not screened
  EXPECT_EQ(run.progress.ticks, 1);      // the attempt's end is still a progress step
  EXPECT_EQ(Digits(run.state.SolutionGrid, {3, 4, 5, 12, 13, 14, 21, 22, 23}), "789123456");
}

TEST(BuildSolutionGrid, TheThirtyFirstTryOfTheCentreEndsTheAttemptAndItsCountStartsAgain) {
  // Find, in a real run, an attempt whose first try of C is drawn again; replay that attempt with
  // that one C try repeated 30 times, twice over.
  AppState state;
  std::vector<double> record;
  CountingRandom recorded(2024, &record);
  NoYield no_yield;
  NoProgress no_progress;
  GeneratorHooks hooks{no_yield, recorded, no_progress};
  std::vector<reference::BoxTry> trace;
  reference::BuildSolutionGrid(state, hooks, &trace);
  long attempt_start = -1, c_start = -1, c_end = -1;
  for (size_t i = 0; i < trace.size() && c_start < 0; ++i) {
    if (trace[i].step == 0) attempt_start = trace[i].first_draw;
    if (trace[i].step == 5 && trace[i].result == 'R' && (i == 0 || trace[i - 1].step != 5)) {
      c_start = trace[i].first_draw;
      c_end = trace[i].end_draw;
    }
  }
  ASSERT_GE(c_start, 0) << "no attempt with a redrawn C in this run";
  std::vector<double> attempt(record.begin() + attempt_start, record.begin() + c_start);
  for (int t = 0; t < 30; ++t)
    attempt.insert(attempt.end(), record.begin() + c_start, record.begin() + c_end);
  std::vector<double> script = attempt;
  script.insert(script.end(), attempt.begin(), attempt.end());

  BuilderRun run;
  ListRandom random(script, true);
  std::vector<long> draws_at_tick;
  run.progress.on_tick = [&](long tick) {
    draws_at_tick.push_back(random.draws());
    if (tick == 2) run.state.AbortFlag = 1;
  };
  run.Build(random);
  const long per_attempt = static_cast<long>(attempt.size());
  EXPECT_EQ(draws_at_tick, (std::vector<long>{per_attempt, 2 * per_attempt}));
}

// ---- Screens -----------------------------------------------------------------------------------

TEST(ScreenBoxPair, FindsTheRectangleOfCellsZeroThreeNineAndTwelve) {
  AppState state;
  state.SolutionGrid = GridOf(kOnlyBottomLeftAndRight);
  NoYield yield;
  ScreenBoxPair(state, yield, Box::TL, Box::TM);
  EXPECT_EQ(state.DeadlyFound, 0);
  state.SolutionGrid[0] = 1;
  state.SolutionGrid[3] = 2;
  state.SolutionGrid[9] = 2;
  state.SolutionGrid[12] = 1;
  ScreenBoxPair(state, yield, Box::TL, Box::TM);
  EXPECT_EQ(state.DeadlyFound, 1);
  state.DeadlyFound = 0;
  ScreenBoxPair(state, yield, Box::TM, Box::TL);  // either order
  EXPECT_EQ(state.DeadlyFound, 1);
}

TEST(ScreenBoxPair, AgreesWithACellByCellSearchOnEveryPairOfRandomGrids) {
  // Few digits, so rectangles are common; zeros compare equal like digits. A rectangle over four
  // boxes (rows 0 and 3, columns 0 and 3, say) belongs to no pair.
  std::mt19937 rng(7);
  AppState state;
  CountingYield yield;
  int hits = 0;
  for (int trial = 0; trial < 300; ++trial) {
    for (auto& d : state.SolutionGrid) d = static_cast<uint8_t>(rng() % 4);
    for (int a = 0; a < 9; ++a) {
      for (int b = 0; b < 9; ++b) {
        if (a == b) continue;
        const bool neighbours = a / 3 == b / 3 || a % 3 == b % 3;
        const bool expected = neighbours && gentest::HasDeadlyRectangle(
                                                state.SolutionGrid, std::min(a, b), std::max(a, b));
        state.DeadlyFound = 1 - expected;
        ScreenBoxPair(state, yield, static_cast<Box>(a), static_cast<Box>(b));
        ASSERT_EQ(state.DeadlyFound, expected ? 1 : 0) << "boxes " << a << " and " << b;
        hits += expected;
      }
    }
  }
  EXPECT_GT(hits, 1000);
  EXPECT_EQ(yield.yields(), 300 * 72);  // one yield per call
}

TEST(ScreenDistantPairs, ScreensTheSixPairsThatAreNotNeighboursYieldingBeforeEach) {
  AppState state;
  state.SolutionGrid = GridOf(kOnlyBottomLeftAndRight);
  CountingYield yield;
  for (auto [a, b] : gentest::NeighbourPairs()) {
    ScreenBoxPair(state, yield, static_cast<Box>(a), static_cast<Box>(b));
    EXPECT_EQ(state.DeadlyFound, a == 6 && b == 8 ? 1 : 0) << a << "-" << b;
  }
  const long before = yield.yields();
  ScreenDistantPairs(state, yield);
  EXPECT_EQ(state.DeadlyFound, 1);
  EXPECT_EQ(yield.yields() - before, 6);  // BL-BR is the sixth pair

  // A hit in the first pair ends the screen there.
  state.SolutionGrid = GridOf(kOnlyBottomLeftAndRight);
  state.SolutionGrid[0] = state.SolutionGrid[6 + 9];
  state.SolutionGrid[6] = state.SolutionGrid[9];
  ASSERT_TRUE(gentest::HasDeadlyRectangle(state.SolutionGrid, 0, 2));
  const long before_first = yield.yields();
  ScreenDistantPairs(state, yield);
  EXPECT_EQ(state.DeadlyFound, 1);
  EXPECT_EQ(yield.yields() - before_first, 1);
}

TEST(BuildSolutionGrid, AGridWhoseOnlyRectangleIsInBottomLeftAndRightIsRejectedWhole) {
  const Grid target = GridOf(kOnlyBottomLeftAndRight);
  const std::vector<double> draws = reference::DrawsToBuild(target);
  for (long stop_tick : {1, 2}) {
    BuilderRun run;
    ListRandom random(draws, true);
    run.progress.on_tick = [&](long tick) {
      if (tick == stop_tick) run.state.AbortFlag = 1;
    };
    run.Build(random);
    if (stop_tick == 1) {
      // Every box passed its own screens; the final screen finds the rectangle.
      EXPECT_EQ(run.state.SolutionGrid, target);
      EXPECT_EQ(random.draws(), static_cast<long>(draws.size()));
      EXPECT_EQ(run.state.DeadlyFound, 1);
      EXPECT_EQ(run.state.GridFault, 0);
    } else {
      // The next attempt starts again from TL (zeros after the script: 1..9, then a dead end).
      EXPECT_EQ(Digits(run.state.SolutionGrid, {0, 1, 2, 9, 10, 11, 18, 19, 20}), "123456789");
      EXPECT_EQ(random.draws(), static_cast<long>(draws.size()) + 14);
    }
  }
}

// ---- Grid tests ---------------------------------------------------------------------------------

TEST(CheckUnitSums, FaultsWhenAnyRowColumnOrBoxMissesFortyFive) {
  AppState state;
  state.SolutionGrid = GridOf(kOnlyBottomLeftAndRight);
  CountingYield yield;
  state.GridFault = 1;
  CheckUnitSums(state, yield);
  EXPECT_EQ(state.GridFault, 0);
  EXPECT_EQ(yield.yields(), 1);
  // Swapping two cells of one row keeps that row's sum but breaks two columns.
  std::swap(state.SolutionGrid[0], state.SolutionGrid[1]);
  CheckUnitSums(state, yield);
  EXPECT_EQ(state.GridFault, 1);
  // Unit sums alone do not prove a grid: all fives pass them.
  state.SolutionGrid.fill(5);
  CheckUnitSums(state, yield);
  EXPECT_EQ(state.GridFault, 0);
  CheckDigitCounts(state, yield);
  EXPECT_EQ(state.GridFault, 1);
  EXPECT_EQ(yield.yields(), 4);
}

TEST(ClearSolutionGrid, SetsEveryEntryToZeroYieldingBeforeEach) {
  AppState state;
  state.SolutionGrid.fill(7);
  long zeros_seen_at_last_yield = -1;
  CountingYield yield;
  yield.on_yield = [&](long n) {
    if (n == 81)
      zeros_seen_at_last_yield =
          std::count(state.SolutionGrid.begin(), state.SolutionGrid.end(), 0);
  };
  ClearSolutionGrid(state, yield);
  EXPECT_EQ(yield.yields(), 81);
  EXPECT_EQ(zeros_seen_at_last_yield, 80);
  EXPECT_EQ(state.SolutionGrid, Grid{});
}

TEST(BuildSolutionGrid, CallsTheProgressStepOncePerAttemptWithItsOwnCountersFromZero) {
  AppState state;
  CountingRandom random(11);
  NoYield yield;
  std::vector<int16_t> ticks_seen;
  struct Recorder final : ProgressHook {
    std::vector<int16_t>* seen;
    int show = 0, blank = 0;
    void ProgressTick(int16_t& tick, uint8_t& step, int s, int b) override {
      seen->push_back(tick);
      show = s;
      blank = b;
      ++tick;
      (void)step;
    }
  } progress;
  progress.seen = &ticks_seen;
  GeneratorHooks hooks{yield, random, progress};
  for (int run = 0; run < 2; ++run) {
    ticks_seen.clear();
    BuildSolutionGrid(state, hooks);
    ASSERT_FALSE(ticks_seen.empty());
    EXPECT_EQ(ticks_seen.front(), 0);  // every run starts its own counters
    for (size_t i = 0; i < ticks_seen.size(); ++i)
      EXPECT_EQ(ticks_seen[i], static_cast<int16_t>(i));
    EXPECT_EQ(progress.show, 1000);
    EXPECT_EQ(progress.blank, 1500);
  }
}

// The stream seen only through the hooks' interface: the draws take the general path.
class HiddenStream final : public RandomSource {
 public:
  explicit HiddenStream(uint32_t seed) : stream_(seed) {}
  double RandomUnit() override { return stream_.RandomUnit(); }

 private:
  BufferedMt19937 stream_;
};

// The window's generation reads the buffered stream straight from its buffer; it must make what
// the same draws make through the hooks, and leave the stream at the same place.
TEST(GenerateFromTheWindowsStream, TheBufferedPathMakesWhatTheHooksMake) {
  for (const uint32_t seed : {1u, 77u, 4242u}) {
    for (const int level : {1, 4, 7}) {
      AppState direct, general;
      BufferedMt19937 stream(seed);
      HiddenStream hidden(seed);
      NoYield yield;
      NoProgress progress;
      for (AppState* s : {&direct, &general}) SetLevel(*s, *LevelOf(level));
      GeneratorHooks fast{yield, stream, progress};
      GeneratorHooks slow{yield, hidden, progress};
      BuildSolutionGrid(direct, fast);
      BuildSolutionGrid(general, slow);
      ASSERT_EQ(direct.SolutionGrid, general.SolutionGrid) << seed << " level " << level;
      DigHoles(direct, fast);
      DigHoles(general, slow);
      ASSERT_EQ(direct.ProblemGrid, general.ProblemGrid) << seed << " level " << level;
      EXPECT_EQ(stream.RandomUnit(), hidden.RandomUnit()) << seed << " level " << level;
    }
  }
}

}  // namespace
}  // namespace tb
