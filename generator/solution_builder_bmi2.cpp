// SPDX-License-Identifier: GPL-3.0-or-later
// The complete-grid builder compiled for processors with POPCNT and BMI2: a pick then counts its
// candidates with POPCNT and finds the chosen one with PDEP instead of two table look-ups, which
// shortens the chain of dependent steps that a box try is.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "generator/build_plan.h"
#include "generator/builder_variants.h"
#include "generator/engine.h"
#include "generator/generator.h"
#include "generator/grid_tests.h"
#include "generator/random_stream.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace tb {
namespace {

// Everything from here to the pop is compiled for POPCNT and BMI2, so that the builder's code
// can inline Isa's instructions.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("popcnt,bmi,bmi2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("popcnt,bmi,bmi2")
#endif

struct Isa {
  static int Count(unsigned candidates) { return __builtin_popcount(candidates); }
  static unsigned Bit(unsigned candidates, int k) { return _pdep_u32(1u << k, candidates); }
};

#include "generator/builder_impl.h"

__attribute__((target("popcnt,bmi,bmi2"))) void RunAttempts(AppState& state,
                                                            BufferedMt19937& random,
                                                            AttemptSink& sink) {
  RunBuilderAttempts(state, random, sink);
}

template <class Yield>
__attribute__((target("popcnt,bmi,bmi2"))) void Run(AppState& state, BufferedMt19937& random,
                                                    Yield& yield, ProgressHook& progress) {
  RunBuilder(state, random, yield, progress);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

}  // namespace

bool Bmi2BuilderUsable() {
  __builtin_cpu_init();
  // PDEP is microcoded and slow on the first two Zen generations.
  return __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi2") &&
         !__builtin_cpu_is("znver1") && !__builtin_cpu_is("znver2");
}

void RunBuilderAttemptsBmi2(AppState& state, BufferedMt19937& random, AttemptSink& sink) {
  RunAttempts(state, random, sink);
}

bool BuildSolutionGridBmi2(AppState& state, GeneratorHooks& hooks) {
  auto* buffered = dynamic_cast<BufferedMt19937*>(&hooks.random);
  if (buffered == nullptr) return false;
  if (auto* silent = dynamic_cast<NoYield*>(&hooks.yield)) {
    Run(state, *buffered, *silent, hooks.progress);
  } else {
    Run(state, *buffered, hooks.yield, hooks.progress);
  }
  return true;
}

}  // namespace tb

#else

namespace tb {

bool Bmi2BuilderUsable() { return false; }
void RunBuilderAttemptsBmi2(AppState& state, BufferedMt19937& random, AttemptSink& sink) {
  RunBuilderAttemptsPortable(state, random, sink);
}
bool BuildSolutionGridBmi2(AppState&, GeneratorHooks&) { return false; }

}  // namespace tb

#endif
