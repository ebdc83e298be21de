// SPDX-License-Identifier: GPL-3.0-or-later
#include "generator/random_stream.h"

namespace tb {
namespace {

constexpr int kN = BufferedMt19937::kStateSize;
constexpr int kM = 397;

inline uint32_t Twist(uint32_t far, uint32_t here, uint32_t next) {
  const uint32_t y = (here & 0x80000000u) | (next & 0x7fffffffu);
  return far ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
}

}  // namespace

BufferedMt19937::BufferedMt19937(uint32_t seed) {
  state_[0] = seed;
  for (int i = 1; i < kN; ++i) {
    state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<uint32_t>(i);
  }
}

// The compiler makes the loops below twice, eight words at a time for processors with AVX2, four
// for the others, and picks one when the program starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void BufferedMt19937::Refill() {
  const int kept = end_ - next_;
  for (int i = 0; i < kept; ++i) buffer_[i] = buffer_[next_ + i];
  // Three loops without a wrap-around inside, so that the compiler can vectorise them: words
  // 0..226 take their far word from the old words 397..623, the later ones from new words.
  for (int k = 0; k < kN - kM; ++k) state_[k] = Twist(state_[k + kM], state_[k], state_[k + 1]);
  for (int k = kN - kM; k < kN - 1; ++k)
    state_[k] = Twist(state_[k + kM - kN], state_[k], state_[k + 1]);
  state_[kN - 1] = Twist(state_[kM - 1], state_[kN - 1], state_[0]);
  uint32_t* out = buffer_ + kept;
  for (int k = 0; k < kN; ++k) {
    uint32_t y = state_[k];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    out[k] = y >> 8;
  }
  next_ = 0;
  end_ = kept + kN;
}

}  // namespace tb
