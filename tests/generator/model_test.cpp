// SPDX-License-Identifier: GPL-3.0-or-later
// The library against the literal model of the rules: same grids and puzzles, the same number of
// draws, yields and progress steps, and the same state wherever a cancel lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "generator/builder_variants.h"
#include "generator/generator.h"
#include "generator/random_stream.h"
#include "tests/generator/reference_model.h"
#include "tests/generator/test_hooks.h"

namespace tb {
namespace {

using gentest::CountingProgress;
using gentest::CountingRandom;
using gentest::CountingYield;
using gentest::LevelState;

struct Observed {
  Grid solution{}, problem{};
  long draws = 0, yields = 0, ticks = 0;
  int16_t picked = 0;
  Flag pick_failed = 0, grid_fault = 0, deadly = 0, accepted = 0, balance_failed = 0;
  bool stopped_in_digging = false;
  std::string Describe() const {
    std::string s;
    for (uint8_t d : solution) s += static_cast<char>('0' + d);
    s += " ";
    for (uint8_t d : problem) s += static_cast<char>('0' + d);
    return s + " draws " + std::to_string(draws) + " yields " + std::to_string(yields) + " ticks " +
           std::to_string(ticks) + " picked " + std::to_string(picked) + " flags " +
           std::to_string(pick_failed) + std::to_string(grid_fault) + std::to_string(deadly) +
           std::to_string(accepted) + std::to_string(balance_failed) +
           (stopped_in_digging ? " stopped" : "");
  }
  bool operator==(const Observed&) const = default;
};

Observed Observe(const AppState& s, const CountingRandom& r, const CountingYield& y,
                 const CountingProgress& p) {
  Observed o;
  o.solution = s.SolutionGrid;
  o.problem = s.ProblemGrid;
  o.draws = r.draws();
  o.yields = y.yields();
  o.ticks = p.ticks;
  o.picked = s.PickedDigit;
  o.pick_failed = s.PickFailed;
  o.grid_fault = s.GridFault;
  o.deadly = s.DeadlyFound;
  o.accepted = s.DigAccepted;
  o.balance_failed = s.DigitBalanceFailed;
  return o;
}

// A stopped run leaves in SolutionGrid the digits its last attempt had set; the other entries
// are left over from earlier attempts and are no part of the result: `touched` masks them out.
Observed Build(bool model, uint32_t seed, long stop_at_yield = 0,
               std::vector<reference::BoxTry>* trace = nullptr, const Grid* touched = nullptr,
               Grid* touched_out = nullptr) {
  AppState state;
  CountingRandom random(seed);
  CountingYield yield(&state, stop_at_yield);
  CountingProgress progress;
  GeneratorHooks hooks{yield, random, progress};
  if (model) {
    reference::BuildSolutionGrid(state, hooks, trace, touched_out);
  } else {
    BuildSolutionGrid(state, hooks);
  }
  Observed o = Observe(state, random, yield, progress);
  if (touched != nullptr) {
    for (int i = 0; i < 81; ++i) o.solution[i] = (*touched)[i] != 0 ? o.solution[i] : 0;
  }
  return o;
}

// Digs the grid built from `seed` with the stream `seed` + 1000.
Observed Dig(bool model, int level, uint32_t seed, long stop_at_yield = 0) {
  AppState state = LevelState(level);
  {
    BufferedMt19937 random(seed);
    NoYield yield;
    NoProgress progress;
    GeneratorHooks hooks{yield, random, progress};
    BuildSolutionGrid(state, hooks);
  }
  CountingRandom random(seed + 1000);
  CountingYield yield(&state, stop_at_yield);
  CountingProgress progress;
  GeneratorHooks hooks{yield, random, progress};
  bool stopped;
  if (model) {
    stopped = reference::DigHoles(state, hooks);
  } else {
    stopped = DigHoles(state, hooks) == DigOutcome::StoppedInDigging;
  }
  Observed o = Observe(state, random, yield, progress);
  o.stopped_in_digging = stopped;
  return o;
}

// Every yield of the first 250, then 40 spread over the rest of a run of `total` yields.
std::vector<long> Stops(long total) {
  std::vector<long> stops;
  for (long k = 1; k <= std::min(250L, total); ++k) stops.push_back(k);
  for (int i = 1; i <= 40 && total > 250; ++i) stops.push_back(250 + (total - 250) * i / 41);
  return stops;
}

TEST(GeneratorModel, BuildsTheSameGridsWithTheSameDrawsYieldsAndProgressSteps) {
  int limits_hit[9] = {};
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    std::vector<reference::BoxTry> trace;
    const Observed model = Build(true, seed, 0, &trace);
    const Observed library = Build(false, seed);
    ASSERT_EQ(library, model) << "seed " << seed << "\nlibrary " << library.Describe()
                              << "\nmodel   " << model.Describe();
    for (const auto& t : trace) limits_hit[t.step] += t.result == 'L';
  }
  // The runs went through the try limits of MR and BM at least.
  EXPECT_GT(limits_hit[6], 0);
  EXPECT_GT(limits_hit[7], 0);
}

TEST(GeneratorModel, EveryKindOfHookGivesTheSameGridAndLeavesTheStreamAtTheSamePlace) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    AppState generic_state;
    CountingRandom generic_random(seed);
    CountingYield counting_yield;
    CountingProgress progress;
    GeneratorHooks generic{counting_yield, generic_random, progress};
    BuildSolutionGrid(generic_state, generic);
    const double next = generic_random.RandomUnit();

    NoYield silent;
    NoProgress no_progress;
    {
      AppState state;
      BufferedMt19937 random(seed);
      GeneratorHooks hooks{silent, random, no_progress};
      BuildSolutionGrid(state, hooks);
      EXPECT_EQ(state.SolutionGrid, generic_state.SolutionGrid) << seed;
      EXPECT_EQ(random.RandomUnit(), next) << seed;
    }
    {
      AppState state;
      Mt19937Random random(seed);
      GeneratorHooks hooks{silent, random, no_progress};
      BuildSolutionGrid(state, hooks);
      EXPECT_EQ(state.SolutionGrid, generic_state.SolutionGrid) << seed;
      EXPECT_EQ(random.RandomUnit(), next) << seed;
    }
    {
      AppState state;
      BufferedMt19937 random(seed);
      CountingYield yield;
      GeneratorHooks hooks{yield, random, no_progress};
      BuildSolutionGrid(state, hooks);
      EXPECT_EQ(state.SolutionGrid, generic_state.SolutionGrid) << seed;
      EXPECT_EQ(yield.yields(), counting_yield.yields()) << seed;
      EXPECT_EQ(random.RandomUnit(), next) << seed;
    }
  }
}

TEST(GeneratorModel, BothInstructionSetsOfTheBuilderGiveTheSameGrids) {
  // The table variant runs wherever the processor lacks BMI2; here it is held against the other
  // one (when this processor has it) and against the generic hooks.
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    AppState generic_state;
    CountingRandom generic_random(seed);
    NoYield silent;
    NoProgress no_progress;
    GeneratorHooks generic{silent, generic_random, no_progress};
    BuildSolutionGrid(generic_state, generic);
    const double next = generic_random.RandomUnit();
    for (bool yields : {false, true}) {
      CountingYield counting;
      YieldHook& yield = yields ? static_cast<YieldHook&>(counting) : silent;
      AppState portable_state;
      BufferedMt19937 portable_random(seed);
      GeneratorHooks portable{yield, portable_random, no_progress};
      BuildSolutionGridPortable(portable_state, portable);
      EXPECT_EQ(portable_state.SolutionGrid, generic_state.SolutionGrid) << seed;
      EXPECT_EQ(portable_random.RandomUnit(), next) << seed;
      if (!Bmi2BuilderUsable()) continue;
      AppState bmi2_state;
      BufferedMt19937 bmi2_random(seed);
      GeneratorHooks bmi2{yield, bmi2_random, no_progress};
      ASSERT_TRUE(BuildSolutionGridBmi2(bmi2_state, bmi2));
      EXPECT_EQ(bmi2_state.SolutionGrid, generic_state.SolutionGrid) << seed;
      EXPECT_EQ(bmi2_random.RandomUnit(), next) << seed;
    }
  }
}

TEST(GeneratorModel, ACancelAtAnyYieldOfTheBuilderLeavesTheSameState) {
  for (uint32_t seed : {3u, 17u}) {
    const long total = Build(false, seed).yields;
    for (long k : Stops(total)) {
      Grid touched{};
      Observed model = Build(true, seed, k, nullptr, nullptr, &touched);
      for (int i = 0; i < 81; ++i) model.solution[i] = touched[i] != 0 ? model.solution[i] : 0;
      const Observed library = Build(false, seed, k, nullptr, &touched);
      ASSERT_EQ(library, model) << "seed " << seed << " cancel at yield " << k << "\nlibrary "
                                << library.Describe() << "\nmodel   " << model.Describe();
    }
  }
}

TEST(GeneratorModel, DigsTheSamePuzzlesAtEveryLevel) {
  for (int level = 1; level <= 7; ++level) {
    for (uint32_t seed = 1; seed <= 15; ++seed) {
      const Observed model = Dig(true, level, seed);
      const Observed library = Dig(false, level, seed);
      ASSERT_EQ(library, model) << "level " << level << " seed " << seed << "\nlibrary "
                                << library.Describe() << "\nmodel   " << model.Describe();
    }
  }
}

TEST(GeneratorModel, ACancelAtAnyYieldOfTheDiggerLeavesTheSameState) {
  for (int level : {3, 5, 7}) {
    const uint32_t seed = 4;
    const long total = Dig(false, level, seed).yields;
    for (long k : Stops(total)) {
      const Observed model = Dig(true, level, seed, k);
      const Observed library = Dig(false, level, seed, k);
      ASSERT_EQ(library, model) << "level " << level << " cancel at yield " << k << "\nlibrary "
                                << library.Describe() << "\nmodel   " << model.Describe();
    }
  }
}

TEST(GeneratorModel, TheFastDiggerGivesTheSamePuzzlesAndLeavesTheStreamAtTheSamePlace) {
  // With a progress hook that counts, and with none, which lets rejected attempts go unwritten.
  for (bool counted : {true, false}) {
    for (int level = 1; level <= 7; ++level) {
      for (uint32_t seed = 20; seed < 40; ++seed) {
        AppState generic_state = LevelState(level);
        AppState fast_state = LevelState(level);
        CountingRandom generic_random(seed);
        BufferedMt19937 fast_random(seed);
        CountingYield yield;
        NoYield silent;
        CountingProgress progress;
        NoProgress no_progress;
        GeneratorHooks generic{yield, generic_random, progress};
        GeneratorHooks fast{silent, fast_random,
                            counted ? static_cast<ProgressHook&>(progress) : no_progress};
        BuildSolutionGrid(generic_state, generic);
        DigHoles(generic_state, generic);
        BuildSolutionGrid(fast_state, fast);
        DigHoles(fast_state, fast);
        const std::string where = "level " + std::to_string(level) + " seed " +
                                  std::to_string(seed) + (counted ? " counted" : " silent");
        EXPECT_EQ(fast_state.ProblemGrid, generic_state.ProblemGrid) << where;
        EXPECT_EQ(fast_state.DigAccepted, generic_state.DigAccepted) << where;
        EXPECT_EQ(fast_state.DigitBalanceFailed, generic_state.DigitBalanceFailed) << where;
        EXPECT_EQ(fast_random.RandomUnit(), generic_random.RandomUnit()) << where;
      }
    }
  }
}

TEST(GeneratorModel, ACancelFromAProgressStepOfTheFastDiggerLeavesTheSameState) {
  for (int level : {5, 7}) {
    for (long stop_at : {1L, 2L, 5L}) {
      AppState generic_state = LevelState(level);
      AppState fast_state = LevelState(level);
      CountingRandom generic_random(50);
      BufferedMt19937 fast_random(50);
      CountingYield yield;
      NoYield silent;
      CountingProgress generic_progress, fast_progress;
      GeneratorHooks generic{yield, generic_random, generic_progress};
      GeneratorHooks fast{silent, fast_random, fast_progress};
      BuildSolutionGrid(generic_state, generic);
      BuildSolutionGrid(fast_state, fast);
      // The digging's own steps, counted from its first.
      generic_progress.ticks = fast_progress.ticks = 0;
      generic_progress.on_tick = [&](long tick) {
        if (tick == stop_at) generic_state.AbortFlag = 1;
      };
      fast_progress.on_tick = [&](long tick) {
        if (tick == stop_at) fast_state.AbortFlag = 1;
      };
      DigHoles(generic_state, generic);
      DigHoles(fast_state, fast);
      const std::string where =
          "level " + std::to_string(level) + " stop at tick " + std::to_string(stop_at);
      EXPECT_EQ(fast_progress.ticks, stop_at) << where;
      EXPECT_EQ(generic_progress.ticks, stop_at) << where;
      EXPECT_EQ(fast_state.ProblemGrid, generic_state.ProblemGrid) << where;
      EXPECT_EQ(fast_state.DigAccepted, generic_state.DigAccepted) << where;
      EXPECT_EQ(fast_random.RandomUnit(), generic_random.RandomUnit()) << where;
    }
  }
}

TEST(GeneratorModel, TheModelMakesTheGoldenPuzzlesOfTheTool) {
  // Each run of the golden file: one stream for all its puzzles, grid then digging in turn.
  std::ifstream golden(TB_GOLDEN_FILE);
  ASSERT_TRUE(golden) << TB_GOLDEN_FILE;
  std::string line;
  int level = 0, count = 0, runs = 0;
  uint32_t seed = 0;
  std::vector<std::string> expected;
  auto check = [&] {
    if (level == 0) return;
    AppState state = LevelState(level);
    Mt19937Random random(seed);
    NoYield yield;
    NoProgress progress;
    GeneratorHooks hooks{yield, random, progress};
    std::vector<std::string> made;
    for (int i = 0; i < count; ++i) {
      state.SolutionGrid.fill(0);
      state.ProblemGrid.fill(0);
      reference::BuildSolutionGrid(state, hooks);
      reference::DigHoles(state, hooks);
      std::string text;
      for (uint8_t d : state.ProblemGrid) text += static_cast<char>('0' + d);
      text += ' ';
      for (uint8_t d : state.SolutionGrid) text += static_cast<char>('0' + d);
      made.push_back(text);
    }
    EXPECT_EQ(made, expected) << "level " << level << " seed " << seed;
    ++runs;
  };
  while (std::getline(golden, line)) {
    if (line.rfind("# ", 0) == 0) {
      check();
      expected.clear();
      std::istringstream words(line.substr(2));
      for (std::string w; words >> w;) {
        if (w == "--level") words >> level;
        if (w == "--seed") words >> seed;
        if (w == "--count") words >> count;
      }
    } else if (!line.empty()) {
      expected.push_back(line);
    }
  }
  check();
  EXPECT_EQ(runs, 21);
}

}  // namespace
}  // namespace tb
