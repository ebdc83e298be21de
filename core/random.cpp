// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/random.h"

#include <chrono>

namespace tb {

// Folds the clock count's upper half into its low 32 bits, so both affect the seed.
uint32_t Mt19937Random::ClockSeed() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return static_cast<uint32_t>(now ^ (now >> 32));
}

}  // namespace tb
