// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the generator's sources: the draw arithmetic, the stop test and the dispatch that
// lets the hot loops call the common hook types directly instead of through their interfaces.
#include <type_traits>

#include "core/app_state.h"
#include "core/hooks.h"
#include "core/random.h"
#include "generator/generator.h"
#include "generator/random_stream.h"

namespace tb::engine {

inline bool Stopped(const AppState& state) { return (state.AbortFlag | state.IsClosing) != 0; }

// floor(count * r) for one fresh r; count >= 1, so the product is never negative and truncation
// is the floor.
template <class Random>
inline int DrawBelow(Random& random, int count) {
  return static_cast<int>(static_cast<double>(count) * random.RandomUnit());
}

inline int DrawBelow(BufferedMt19937& random, int count) { return random.Below(count); }

// A choice among n >= 1 candidates: a single one is taken without a draw.
template <class Random>
inline int Choose(Random& random, int count) {
  return count > 1 ? DrawBelow(random, count) : 0;
}

// The draws of one operation. With the buffered stream the position is kept in a local, which the
// compiler can hold in a register through the loop, and given back when the object goes.
template <class Random>
class Draws {
 public:
  explicit Draws(Random& random) : random_(random) {}
  Draws(const Draws&) = delete;
  Draws& operator=(const Draws&) = delete;
  int Below(int count) { return DrawBelow(random_, count); }
  int Between(int a, int b) { return a + Below(b - a + 1); }
  // Makes sure that the next `count` (at most BufferedMt19937::kMostAhead) choices can be made.
  void Ahead(int count) { (void)count; }
  int Choose(int count) { return engine::Choose(random_, count); }

 private:
  Random& random_;
};

// The position is held as pointers, so that a draw is one load through a register; the
// stream's index form is only needed when it goes back or is refilled.
template <>
class Draws<BufferedMt19937> {
 public:
  explicit Draws(BufferedMt19937& random) : random_(random) { Take(random.Open()); }
  ~Draws() { random_.Close(Index()); }
  Draws(const Draws&) = delete;
  Draws& operator=(const Draws&) = delete;
  uint32_t Next24() {
    if (next_ == end_) [[unlikely]] {
      Take(random_.Refilled(Index()));
    }
    return *next_++;
  }
  int Below(int count) { return static_cast<int>((static_cast<uint32_t>(count) * Next24()) >> 24); }
  int Between(int a, int b) { return a + Below(b - a + 1); }
  void Ahead(int count) {
    if (end_ - next_ < count) [[unlikely]] {
      Take(random_.Refilled(Index()));
    }
  }
  uint64_t Position() const { return random_.PositionOf(Index()); }
  // After Ahead: the j-th draw from here without using it up, and using up n.
  uint32_t Peek(int j) const { return next_[j]; }
  void Skip(int n) { next_ += n; }
  // After Ahead: reads the next r and uses it up only when there is a choice, without a branch.
  int Choose(int count) {
    const int k = static_cast<int>((static_cast<uint32_t>(count) * *next_) >> 24);
    next_ += count > 1;
    return k;
  }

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

// Uniform in a..b (b >= a).
template <class Random>
inline int DrawBetween(Random& random, int a, int b) {
  return a + DrawBelow(random, b - a + 1);
}

// Yields that run no events compile away.
template <class Yield>
inline constexpr bool kSilentYield = std::is_same_v<Yield, NoYield>;

// Calls f(random, yield) with the concrete types when the hooks are the stock ones, so that the
// draws and the no-op yields inline into the loops.
template <class Random, class F>
void WithConcreteYield(Random& random, YieldHook& yield, F&& f) {
  if (auto* silent = dynamic_cast<NoYield*>(&yield)) {
    f(random, *silent);
  } else {
    f(random, yield);
  }
}

template <class F>
void WithConcreteHooks(GeneratorHooks& hooks, F&& f) {
  if (auto* buffered = dynamic_cast<BufferedMt19937*>(&hooks.random)) {
    WithConcreteYield(*buffered, hooks.yield, f);
  } else if (auto* mt = dynamic_cast<Mt19937Random*>(&hooks.random)) {
    WithConcreteYield(*mt, hooks.yield, f);
  } else {
    WithConcreteYield(hooks.random, hooks.yield, f);
  }
}

}  // namespace tb::engine
