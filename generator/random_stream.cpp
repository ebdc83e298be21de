// SPDX-License-Identifier: GPL-3.0-or-later
#include "generator/random_stream.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TB_HAVE_AVX2_PATH 1
#endif

namespace tb {
namespace {

constexpr int kN = BufferedMt19937::kStateSize;
constexpr int kM = 397;
constexpr uint32_t kMatrix = 0x9908b0dfu;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7fffffffu;

inline uint32_t Twist(uint32_t far, uint32_t here, uint32_t next) {
  const uint32_t y = (here & kUpper) | (next & kLower);
  return far ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrix);
}

inline uint32_t Temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

#if defined(__SSE2__)
// Four words of the twist at once: out = far ^ twist(here, next).
inline __m128i Twist4(__m128i far, __m128i here, __m128i next) {
  const __m128i y = _mm_or_si128(_mm_and_si128(here, _mm_set1_epi32(static_cast<int>(kUpper))),
                                 _mm_and_si128(next, _mm_set1_epi32(static_cast<int>(kLower))));
  const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(y, _mm_set1_epi32(1)), _mm_set1_epi32(1));
  return _mm_xor_si128(_mm_xor_si128(far, _mm_srli_epi32(y, 1)),
                       _mm_and_si128(odd, _mm_set1_epi32(static_cast<int>(kMatrix))));
}

inline __m128i Temper4(__m128i y) {
  y = _mm_xor_si128(y, _mm_srli_epi32(y, 11));
  y = _mm_xor_si128(
      y, _mm_and_si128(_mm_slli_epi32(y, 7), _mm_set1_epi32(static_cast<int>(0x9d2c5680u))));
  y = _mm_xor_si128(
      y, _mm_and_si128(_mm_slli_epi32(y, 15), _mm_set1_epi32(static_cast<int>(0xefc60000u))));
  return _mm_xor_si128(y, _mm_srli_epi32(y, 18));
}

inline __m128i Load(const uint32_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#endif

#if defined(TB_HAVE_AVX2_PATH)
// The same steps eight words at a time, for processors with AVX2.
__attribute__((target("avx2"))) inline __m256i Twist8(__m256i far, __m256i here, __m256i next) {
  const __m256i y =
      _mm256_or_si256(_mm256_and_si256(here, _mm256_set1_epi32(static_cast<int>(kUpper))),
                      _mm256_and_si256(next, _mm256_set1_epi32(static_cast<int>(kLower))));
  const __m256i odd =
      _mm256_cmpeq_epi32(_mm256_and_si256(y, _mm256_set1_epi32(1)), _mm256_set1_epi32(1));
  return _mm256_xor_si256(_mm256_xor_si256(far, _mm256_srli_epi32(y, 1)),
                          _mm256_and_si256(odd, _mm256_set1_epi32(static_cast<int>(kMatrix))));
}

__attribute__((target("avx2"))) inline __m256i Temper8(__m256i y) {
  y = _mm256_xor_si256(y, _mm256_srli_epi32(y, 11));
  y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 7),
                                           _mm256_set1_epi32(static_cast<int>(0x9d2c5680u))));
  y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 15),
                                           _mm256_set1_epi32(static_cast<int>(0xefc60000u))));
  return _mm256_xor_si256(y, _mm256_srli_epi32(y, 18));
}

__attribute__((target("avx2"))) inline __m256i Load8(const uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
__attribute__((target("avx2"))) inline void Store8(uint32_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

__attribute__((target("avx2"))) void TwistAvx2(uint32_t* x) {
  int k = 0;
  for (; k + 8 <= kN - kM; k += 8)
    Store8(x + k, Twist8(Load8(x + k + kM), Load8(x + k), Load8(x + k + 1)));
  for (; k < kN - kM; ++k) x[k] = Twist(x[k + kM], x[k], x[k + 1]);
  for (; k + 8 <= kN - 1; k += 8)
    Store8(x + k, Twist8(Load8(x + k + kM - kN), Load8(x + k), Load8(x + k + 1)));
  for (; k < kN - 1; ++k) x[k] = Twist(x[k + kM - kN], x[k], x[k + 1]);
  x[kN - 1] = Twist(x[kM - 1], x[kN - 1], x[0]);
}

// Twists the state and writes the 624 tempered draws to out.
__attribute__((target("avx2"))) void TwistAndTemperAvx2(uint32_t* x, uint32_t* out) {
  TwistAvx2(x);
  for (int k = 0; k + 8 <= kN; k += 8) Store8(out + k, _mm256_srli_epi32(Temper8(Load8(x + k)), 8));
}

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool kAvx2 = HasAvx2();
#endif

// The next 624 words of the state, untempered.
void TwistState(uint32_t* x) {
#if defined(TB_HAVE_AVX2_PATH)
  if (kAvx2) {
    TwistAvx2(x);
    return;
  }
#endif
  int k = 0;
#if defined(__SSE2__)
  // Words 0..226 take their far word from the old words 397..623; words 227..622 from the new
  // words 0..395, at least 227 behind, so four at a time never read a word of the same step.
  for (; k + 4 <= kN - kM; k += 4)
    Store(x + k, Twist4(Load(x + k + kM), Load(x + k), Load(x + k + 1)));
#endif
  for (; k < kN - kM; ++k) x[k] = Twist(x[k + kM], x[k], x[k + 1]);
#if defined(__SSE2__)
  for (; k + 4 <= kN - 1; k += 4) {
    Store(x + k, Twist4(Load(x + k + kM - kN), Load(x + k), Load(x + k + 1)));
  }
#endif
  for (; k < kN - 1; ++k) x[k] = Twist(x[k + kM - kN], x[k], x[k + 1]);
  x[kN - 1] = Twist(x[kM - 1], x[kN - 1], x[0]);
}

}  // namespace

BufferedMt19937::BufferedMt19937(uint32_t seed) : seed_(seed) {
  state_[0] = seed;
  for (int i = 1; i < kN; ++i) {
    state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<uint32_t>(i);
  }
}

void BufferedMt19937::Refill() {
  const int kept = end_ - next_;
  for (int i = 0; i < kept; ++i) buffer_[i] = buffer_[next_ + i];
  uint32_t* out = buffer_ + kept;
  next_ = 0;
  end_ = kept + kN;
  made_ += kN;
#if defined(TB_HAVE_AVX2_PATH)
  if (kAvx2) {
    TwistAndTemperAvx2(state_, out);
    return;
  }
#endif
  TwistState(state_);
  int k = 0;
#if defined(__SSE2__)
  for (; k + 4 <= kN; k += 4) Store(out + k, _mm_srli_epi32(Temper4(Load(state_ + k)), 8));
#endif
  for (; k < kN; ++k) out[k] = Temper(state_[k]) >> 8;
}

void BufferedMt19937::Skip(uint64_t n) {
  const uint64_t buffered = static_cast<uint64_t>(end_ - next_);
  if (n <= buffered) {
    next_ += static_cast<int>(n);
    return;
  }
  n -= buffered;
  next_ = end_;
  for (; n >= static_cast<uint64_t>(kN); n -= kN) {
    TwistState(state_);
    made_ += kN;
  }
  Refill();
  next_ = static_cast<int>(n);
}

}  // namespace tb
