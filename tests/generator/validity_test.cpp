// SPDX-License-Identifier: GPL-3.0-or-later
// Every finished grid is a complete grid without deadly rectangles, over many thousand runs. The
// runs are split over a few threads, each with states of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "generator/generator.h"
#include "generator/random_stream.h"
#include "tests/generator/test_hooks.h"

namespace tb {
namespace {

TEST(BuildSolutionGrid, EveryGridOfFiveThousandSeededRunsIsCompleteAndFreeOfDeadlyRectangles) {
  const auto pairs = gentest::NeighbourPairs();
  ASSERT_EQ(pairs.size(), 18u);
  constexpr uint32_t kRuns = 5000;
  constexpr int kThreads = 8;
  std::atomic<uint32_t> first_bad{0};  // a failing seed, 0 for none
  std::atomic<uint32_t> checked{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      AppState state;
      for (uint32_t seed = 1 + t; seed <= kRuns; seed += kThreads) {
        BufferedMt19937 random(seed);
        BuildSolutionGrid(state, random);
        bool good = gentest::IsCompleteGrid(state.SolutionGrid);
        for (auto [a, b] : pairs)
          good = good && !gentest::HasDeadlyRectangle(state.SolutionGrid, a, b);
        if (!good) first_bad = seed;
        ++checked;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(checked, kRuns);
  EXPECT_EQ(first_bad, 0u) << "seed " << first_bad;
}

}  // namespace
}  // namespace tb
