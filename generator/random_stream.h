// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The default draws made faster: the very sequence of std::mt19937 seeded with the same value, and
// the same r = (g() >> 8) * 2^-24 as Mt19937Random, but with the outputs made 624 at a time into a
// buffer, so that a draw is a load and an increment.
#include <cstdint>

#include "core/hooks.h"

namespace tb {

class BufferedMt19937 final : public RandomSource {
 public:
  static constexpr int kStateSize = 624;
  static constexpr int kMostAhead = 16;  // the most unused draws a refill keeps

  explicit BufferedMt19937(uint32_t seed);

  double RandomUnit() override { return static_cast<double>(Next24()) * (1.0 / 16777216.0); }

  // The next draw as its 24-bit integer u (r = u / 2^24).
  uint32_t Next24() {
    if (next_ == end_) [[unlikely]] {
      Refill();
    }
    return buffer_[next_++];
  }

  // floor(n r) for the next draw r, n in 1..256: exactly (n u) >> 24, since n u is below 2^32.
  int Below(int n) { return static_cast<int>((static_cast<uint32_t>(n) * Next24()) >> 24); }

  // For a loop that keeps the position in a local (draws::Draws): where the draws are, the next
  // one and the end of those made. Close gives the position back; Refilled makes more, keeping
  // the unused ones.
  struct Cursor {
    const uint32_t* buffer;
    int next;
    int end;
  };
  Cursor Open() const { return {buffer_, next_, end_}; }
  void Close(int next) { next_ = next; }
  Cursor Refilled(int next) {
    next_ = next;
    Refill();
    return Open();
  }

 private:
  // Keeps the unused draws and appends the next 624.
  void Refill();

  uint32_t state_[kStateSize];
  uint32_t buffer_[kStateSize + kMostAhead];
  int next_ = 0;
  int end_ = 0;
};

}  // namespace tb
