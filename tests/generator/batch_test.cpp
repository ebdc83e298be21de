// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's workers: every index below the end made once, handed over in order, never far ahead.
#include "generator/tool/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace tb::gen {
namespace {

// What a run did: which indices were made, how often, and the order they were taken in.
struct Record {
  std::vector<int> made;
  std::vector<uint64_t> taken;
  uint64_t furthest_ahead = 0;  // the most indices begun beyond the one being taken
};

Record MakeRun(int threads, int ahead, uint64_t end, uint64_t stop_after) {
  Record run;
  run.made.assign(200, 0);
  std::mutex mutex;
  std::atomic<uint64_t> begun{0};  // one past the highest index begun
  MakeInOrder(
      threads, ahead, end,
      [&](AppState&, uint64_t index, Made& made) {
        uint64_t seen = begun.load();
        while (seen < index + 1 && !begun.compare_exchange_weak(seen, index + 1)) {
        }
        made.puzzle[0] = static_cast<uint8_t>(index % 251);
        std::lock_guard lock(mutex);
        ++run.made.at(index);
      },
      [&](uint64_t index, const Made& made) {
        EXPECT_EQ(made.puzzle[0], index % 251);
        run.taken.push_back(index);
        run.furthest_ahead = std::max(run.furthest_ahead, begun.load() - (index + 1));
        return run.taken.size() < stop_after;
      });
  return run;
}

TEST(MakeInOrder, MakesEveryIndexBelowTheEndOnceAndHandsThemOverInOrder) {
  for (int threads : {1, 2, 15}) {
    const Record run = MakeRun(threads, 8 * threads, 120, UINT64_MAX);
    ASSERT_EQ(run.taken.size(), 120u) << threads;
    for (uint64_t i = 0; i < run.taken.size(); ++i) EXPECT_EQ(run.taken[i], i) << threads;
    for (int i = 0; i < 200; ++i) EXPECT_EQ(run.made[i], i < 120 ? 1 : 0) << threads << " " << i;
  }
}

TEST(MakeInOrder, ATakeThatSaysStopEndsTheRunAndNothingIsMadeFarBeyondIt) {
  for (int threads : {1, 4}) {
    const int ahead = 8;
    const Record run = MakeRun(threads, ahead, UINT64_MAX, 30);
    ASSERT_EQ(run.taken.size(), 30u) << threads;
    EXPECT_EQ(run.taken.back(), 29u);
    int made = 0;
    for (int i = 0; i < 200; ++i) {
      EXPECT_LE(run.made[i], 1) << i;
      made += run.made[i];
      if (i < 30) {
        EXPECT_EQ(run.made[i], 1) << threads << " " << i;
      }
    }
    // The workers run at most `ahead` indices beyond the one being handed over.
    EXPECT_LE(made, 30 + ahead) << threads;
    EXPECT_LE(run.furthest_ahead, static_cast<uint64_t>(ahead)) << threads;
  }
}

TEST(MakeInOrder, AnEndOfZeroMakesNothing) {
  for (int threads : {1, 3}) {
    const Record run = MakeRun(threads, 8, 0, UINT64_MAX);
    EXPECT_TRUE(run.taken.empty()) << threads;
    EXPECT_EQ(std::count(run.made.begin(), run.made.end(), 1), 0) << threads;
  }
}

}  // namespace
}  // namespace tb::gen
