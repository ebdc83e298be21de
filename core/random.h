// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The default random source: std::mt19937, each r = (g() >> 8) * 2^-24.
#include <cstdint>
#include <random>

#include "core/hooks.h"

namespace tb {

class Mt19937Random final : public RandomSource {
 public:
  explicit Mt19937Random(uint32_t seed) : engine_(seed) {}
  // Seeded from the clock once per run.
  static uint32_t ClockSeed();
  double RandomUnit() override { return static_cast<double>(engine_() >> 8) * (1.0 / 16777216.0); }

 private:
  std::mt19937 engine_;
};

}  // namespace tb
