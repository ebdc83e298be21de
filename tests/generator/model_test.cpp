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
#include "generator/builder_bmi2.h"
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

TEST(GeneratorModel, TheBatchBuilderGivesTheGridsOfTheHooksAndLeavesTheStreamAtTheSamePlace) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    AppState hooked_state;
    CountingRandom hooked_random(seed);
    CountingYield yield;
    CountingProgress progress;
    GeneratorHooks hooks{yield, hooked_random, progress};
    BuildSolutionGrid(hooked_state, hooks);

    AppState batch_state;
    BufferedMt19937 batch_random(seed);
    BuildSolutionGrid(batch_state, batch_random);
    EXPECT_EQ(batch_state.SolutionGrid, hooked_state.SolutionGrid) << seed;
    EXPECT_EQ(batch_random.RandomUnit(), hooked_random.RandomUnit()) << seed;
  }
}

// The batch runs the POPCNT/PDEP builder wherever the processor has fast PDEP, the table builder
// elsewhere; the hooks always use the tables and try every box cell by cell.
TEST(GeneratorModel, EachBatchBuilderGivesTheGridsOfTheHooks) {
  struct Variant {
    const char* name;
    bool usable;
    void (*build)(AppState&, BufferedMt19937&);
  };
  const Variant variants[] = {{"POPCNT/PDEP", bmi2::Usable(), bmi2::BuildSolutionGrid},
                              {"tables", true, tables::BuildSolutionGrid}};
  for (const Variant& v : variants) {
    if (!v.usable) continue;  // this processor has no fast PDEP
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      AppState hooked_state, batch_state;
      CountingRandom hooked_random(seed);
      NoYield yield;
      NoProgress progress;
      GeneratorHooks hooks{yield, hooked_random, progress};
      BuildSolutionGrid(hooked_state, hooks);
      BufferedMt19937 batch_random(seed);
      v.build(batch_state, batch_random);
      EXPECT_EQ(batch_state.SolutionGrid, hooked_state.SolutionGrid) << v.name << " " << seed;
      EXPECT_EQ(batch_random.RandomUnit(), hooked_random.RandomUnit()) << v.name << " " << seed;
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

TEST(GeneratorModel, TheBatchDiggerGivesThePuzzlesOfTheHooksAndLeavesTheStreamAtTheSamePlace) {
  for (int level = 1; level <= 7; ++level) {
    for (uint32_t seed = 20; seed < 40; ++seed) {
      AppState hooked_state = LevelState(level);
      AppState batch_state = LevelState(level);
      CountingRandom hooked_random(seed);
      BufferedMt19937 batch_random(seed);
      CountingYield yield;
      CountingProgress progress;
      GeneratorHooks hooks{yield, hooked_random, progress};
      BuildSolutionGrid(hooked_state, hooks);
      DigHoles(hooked_state, hooks);
      BuildSolutionGrid(batch_state, batch_random);
      EXPECT_EQ(DigHoles(batch_state, batch_random), DigOutcome::LoopEnded);
      const std::string where = "level " + std::to_string(level) + " seed " + std::to_string(seed);
      EXPECT_EQ(batch_state.ProblemGrid, hooked_state.ProblemGrid) << where;
      EXPECT_EQ(batch_state.DigAccepted, hooked_state.DigAccepted) << where;
      EXPECT_EQ(batch_state.DigitBalanceFailed, hooked_state.DigitBalanceFailed) << where;
      EXPECT_EQ(batch_random.RandomUnit(), hooked_random.RandomUnit()) << where;
    }
  }
}

TEST(GeneratorModel, TheModelMakesTheGoldenPuzzlesOfTheTool) {
  // Puzzle i of each run of the golden file: its own stream, seeded with the run's seed + i, on a
  // fresh state; grid, then digging.
  std::ifstream golden(TB_GOLDEN_FILE);
  ASSERT_TRUE(golden) << TB_GOLDEN_FILE;
  std::string line;
  int level = 0, count = 0, runs = 0;
  uint32_t seed = 0;
  std::vector<std::string> expected;
  auto check = [&] {
    if (level == 0) return;
    std::vector<std::string> made;
    for (int i = 0; i < count; ++i) {
      AppState state = LevelState(level);
      Mt19937Random random(seed + static_cast<uint32_t>(i));
      NoYield yield;
      NoProgress progress;
      GeneratorHooks hooks{yield, random, progress};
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
