// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the builder and the digger: the stop test and the draws, made the same way from the
// window's hooks and from the batch's own stream.
#include <cstdint>

#include "core/app_state.h"
#include "core/hooks.h"
#include "generator/random_stream.h"

namespace tb::draws {

inline bool Stopped(const AppState& state) { return (state.AbortFlag | state.IsClosing) != 0; }

// The hooks' source as the loops draw from it: floor(n r) for one fresh r, n >= 1, so the product
// is never negative and truncation is the floor.
class FromHook {
 public:
  explicit FromHook(RandomSource& source) : source_(source) {}
  int Below(int n) { return static_cast<int>(static_cast<double>(n) * source_.RandomUnit()); }

 private:
  RandomSource& source_;
};

// Uniform in a..b (b >= a).
template <class Random>
inline int Between(Random& random, int a, int b) {
  return a + random.Below(b - a + 1);
}

// The draws of a loop that nothing else draws from meanwhile. Only the buffered stream can let
// draws be looked at before they are used (kPeekable).
template <class Random>
class Draws {
 public:
  static constexpr bool kPeekable = false;
  explicit Draws(Random& random) : random_(random) {}
  Draws(const Draws&) = delete;
  Draws& operator=(const Draws&) = delete;
  int Below(int count) { return random_.Below(count); }
  // A choice among count >= 1 candidates: a single one is taken without a draw.
  int Choose(int count) { return count > 1 ? random_.Below(count) : 0; }
  void Ahead(int) {}

 private:
  Random& random_;
};

// The stream's position held as pointers, in locals the compiler can keep in registers through
// the loop, and given back when the object goes.
template <>
class Draws<BufferedMt19937> {
 public:
  static constexpr bool kPeekable = true;
  explicit Draws(BufferedMt19937& random) : random_(random) { Take(random.Open()); }
  ~Draws() { random_.Close(Index()); }
  Draws(const Draws&) = delete;
  Draws& operator=(const Draws&) = delete;
  int Below(int count) {
    if (next_ == end_) [[unlikely]] {
      Take(random_.Refilled(Index()));
    }
    return static_cast<int>((static_cast<uint32_t>(count) * *next_++) >> 24);
  }
  // Makes sure that the next `count` (at most BufferedMt19937::kMostAhead) draws are made.
  void Ahead(int count) {
    if (end_ - next_ < count) [[unlikely]] {
      Take(random_.Refilled(Index()));
    }
  }
  // After Ahead: Choose without a branch, whose outcome no processor could guess.
  int Choose(int count) {
    const int k = static_cast<int>((static_cast<uint32_t>(count) * *next_) >> 24);
    next_ += count > 1 ? 1 : 0;
    return k;
  }
  // After Ahead: the j-th draw from here without using it up, and using up n.
  uint32_t Peek(int j) const { return next_[j]; }
  void Skip(int n) { next_ += n; }

 private:
  void Take(const BufferedMt19937::Cursor& at) {
    next_ = at.buffer + at.next;
    end_ = at.buffer + at.end;
  }
  int Index() const { return static_cast<int>(next_ - random_.Open().buffer); }

  BufferedMt19937& random_;
  const uint32_t* next_;
  const uint32_t* end_;
};

}  // namespace tb::draws
