// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hooks that long operations are handed: the yield, the random source and the progress step.
#include <cstdint>

namespace tb {

// A yield point: lets pending window events run. Long loops test AbortFlag and IsClosing after it.
class YieldHook {
 public:
  virtual ~YieldHook() = default;
  virtual void Yield() = 0;
};

// For code that runs without a window: yields do nothing.
class NoYield final : public YieldHook {
 public:
  void Yield() override {}
};

// RandomUnit: the next number r of the program's one uniform generator, 0 <= r < 1.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double RandomUnit() = 0;
};

// Uniform integer in a..b from one fresh r: a + floor((b - a + 1) * r), computed in double.
int RandomBetween(RandomSource& random, int a, int b);

// One animation step of the progress panel, driven by a generation phase with its own counters.
class ProgressHook {
 public:
  virtual ~ProgressHook() = default;
  virtual void ProgressTick(int16_t& tick, uint8_t& step, int show, int blank) = 0;
};

class NoProgress final : public ProgressHook {
 public:
  void ProgressTick(int16_t& tick, uint8_t& step, int show, int blank) override;
};

}  // namespace tb
