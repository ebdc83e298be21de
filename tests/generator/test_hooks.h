// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hooks for the generator tests: scripted and counted draws, counted yields and progress steps,
// each able to raise a stop flag at a chosen moment.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/app_state.h"
#include "core/hooks.h"
#include "core/random.h"
#include "generator/generator.h"

namespace tb::gentest {

// The r values of a list, in order; after the list: zeros when asked for, else the default
// stream seeded with `then_seed`.
class ListRandom final : public RandomSource {
 public:
  explicit ListRandom(std::vector<double> values, bool zeros_after = false, uint32_t then_seed = 1)
      : values_(std::move(values)), zeros_after_(zeros_after), then_(then_seed) {}
  double RandomUnit() override {
    ++draws_;
    if (next_ < values_.size()) return values_[next_++];
    return zeros_after_ ? 0.0 : then_.RandomUnit();
  }
  long draws() const { return draws_; }

 private:
  std::vector<double> values_;
  size_t next_ = 0;
  bool zeros_after_;
  Mt19937Random then_;
  long draws_ = 0;
};

// The default stream, counted; it can also record every r.
class CountingRandom final : public RandomSource {
 public:
  explicit CountingRandom(uint32_t seed, std::vector<double>* record = nullptr)
      : inner_(seed), record_(record) {}
  double RandomUnit() override {
    ++draws_;
    const double r = inner_.RandomUnit();
    if (record_ != nullptr) record_->push_back(r);
    return r;
  }
  long draws() const { return draws_; }

 private:
  Mt19937Random inner_;
  std::vector<double>* record_;
  long draws_ = 0;
};

// Counts yields; at yield number `stop_at` (1-based) it raises AbortFlag, as a cancel click would.
class CountingYield final : public YieldHook {
 public:
  explicit CountingYield(AppState* state = nullptr, long stop_at = 0)
      : state_(state), stop_at_(stop_at) {}
  void Yield() override {
    ++yields_;
    if (on_yield) on_yield(yields_);
    if (state_ != nullptr && yields_ == stop_at_) state_->AbortFlag = 1;
  }
  long yields() const { return yields_; }
  std::function<void(long)> on_yield;

 private:
  AppState* state_;
  long stop_at_;
  long yields_ = 0;
};

// Counts progress steps and keeps the counters' last values; `on_tick` runs after each.
class CountingProgress final : public ProgressHook {
 public:
  void ProgressTick(int16_t& tick, uint8_t& step, int show, int blank) override {
    ++ticks;
    last_show = show;
    last_blank = blank;
    ++tick;
    if (tick > blank) tick = 1;
    if (tick % 10 == 0 && ++step >= 88) step = 0;
    last_tick = tick;
    if (on_tick) on_tick(ticks);
  }
  long ticks = 0;
  int16_t last_tick = 0;
  int last_show = 0, last_blank = 0;
  std::function<void(long)> on_tick;
};

// A state as the generate command leaves it before building: empty grids, the level's limits.
inline AppState LevelState(int level) {
  AppState state;
  SetLevel(state, *LevelOf(level));
  return state;
}

// True when every row, column and box holds 1..9 once.
inline bool IsCompleteGrid(const Grid& g) {
  for (int unit = 0; unit < 27; ++unit) {
    unsigned seen = 0;
    for (int i = 0; i < 9; ++i) {
      const int cell = unit < 9 ? unit * 9 + i
                       : unit < 18
                           ? (unit - 9) + 9 * i
                           : 27 * ((unit - 18) / 3) + 3 * ((unit - 18) % 3) + 9 * (i / 3) + i % 3;
      if (g[cell] < 1 || g[cell] > 9) return false;
      seen |= 1u << g[cell];
    }
    if (seen != 0x3FE) return false;
  }
  return true;
}

// Whether two boxes of one band or stack hold a deadly rectangle, tested cell by cell.
inline bool HasDeadlyRectangle(const Grid& g, int a, int b) {
  for (int r1 = 0; r1 < 9; ++r1) {
    for (int r2 = r1 + 1; r2 < 9; ++r2) {
      for (int c1 = 0; c1 < 9; ++c1) {
        for (int c2 = c1 + 1; c2 < 9; ++c2) {
          const int boxes[4] = {BoxOf(9 * r1 + c1), BoxOf(9 * r1 + c2), BoxOf(9 * r2 + c1),
                                BoxOf(9 * r2 + c2)};
          bool only_ab = true, has_a = false, has_b = false;
          for (int box : boxes) {
            only_ab = only_ab && (box == a || box == b);
            has_a = has_a || box == a;
            has_b = has_b || box == b;
          }
          if (!only_ab || !has_a || !has_b) continue;
          if (g[9 * r1 + c1] == g[9 * r2 + c2] && g[9 * r1 + c2] == g[9 * r2 + c1]) return true;
        }
      }
    }
  }
  return false;
}

// The 18 pairs of boxes that share a band or a stack.
inline std::vector<std::pair<int, int>> NeighbourPairs() {
  std::vector<std::pair<int, int>> pairs;
  for (int a = 0; a < 9; ++a) {
    for (int b = a + 1; b < 9; ++b) {
      if (a / 3 == b / 3 || a % 3 == b % 3) pairs.emplace_back(a, b);
    }
  }
  return pairs;
}

}  // namespace tb::gentest
