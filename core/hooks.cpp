// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/hooks.h"

#include <cmath>

namespace tb {

// Turns one random r into an integer, and counts progress ticks without drawing anything.
int RandomBetween(RandomSource& random, int a, int b) {
  const double r = random.RandomUnit();
  // As r < 1, b is the highest result: 3..5 with r = 0.99 gives 3 + floor(2.97) = 5.
  return a + static_cast<int>(std::floor(static_cast<double>(b - a + 1) * r));
}

void NoProgress::ProgressTick(int16_t& tick, uint8_t& step, int show, int blank) {
  (void)show;
  (void)blank;
  ++tick;
  if (tick % 10 == 0) ++step;
}

}  // namespace tb
