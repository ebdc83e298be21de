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

namespace {

// The next 624 words of the state, and the draws made of them. Three loops without a wrap-around
// inside, so that the compiler can vectorise them: words 0..226 take their far word from the old
// words 397..623, the later ones from new words.
[[gnu::always_inline]] inline void TwistAndTemper(uint32_t* state, uint32_t* out) {
  for (int k = 0; k < kN - kM; ++k) state[k] = Twist(state[k + kM], state[k], state[k + 1]);
  for (int k = kN - kM; k < kN - 1; ++k)
    state[k] = Twist(state[k + kM - kN], state[k], state[k + 1]);
  state[kN - 1] = Twist(state[kM - 1], state[kN - 1], state[0]);
  for (int k = 0; k < kN; ++k) {
    uint32_t y = state[k];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    out[k] = y >> 8;
  }
}

// The same loops compiled once more, eight words at a time, for processors with AVX2. (A plain
// function and a flag: the ifunc of target_clones would run before a sanitizer is ready.)
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void TwistAndTemperAvx2(uint32_t* state, uint32_t* out) {
  TwistAndTemper(state, out);
}
const bool kAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

}  // namespace

void BufferedMt19937::Refill() {
  const int kept = end_ - next_;
  for (int i = 0; i < kept; ++i) buffer_[i] = buffer_[next_ + i];
#if defined(__x86_64__) && defined(__GNUC__)
  if (kAvx2) {
    TwistAndTemperAvx2(state_, buffer_ + kept);
  } else {
    TwistAndTemper(state_, buffer_ + kept);
  }
#else
  TwistAndTemper(state_, buffer_ + kept);
#endif
  next_ = 0;
  end_ = kept + kN;
}

}  // namespace tb
