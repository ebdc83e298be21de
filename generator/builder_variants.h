// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The builder's two instruction sets, each callable on its own so that tests can hold them
// against each other on any processor. BuildSolutionGrid picks one.
#include "core/app_state.h"
#include "generator/attempts.h"
#include "generator/generator.h"
#include "generator/random_stream.h"

namespace tb {

// RunBuilderAttemptsFastest (generator/attempts.h) for each instruction set.
void RunBuilderAttemptsPortable(AppState& state, BufferedMt19937& random, AttemptSink& sink);
// Only when Bmi2BuilderUsable().
void RunBuilderAttemptsBmi2(AppState& state, BufferedMt19937& random, AttemptSink& sink);

// Counts and choices by table: any processor.
void BuildSolutionGridPortable(AppState& state, GeneratorHooks& hooks);

// POPCNT and PDEP, used when the processor has them and runs PDEP fast.
bool Bmi2BuilderUsable();
// Only when Bmi2BuilderUsable(); returns false, doing nothing, when the hooks are not the
// buffered stream (the only one the variant is made for).
bool BuildSolutionGridBmi2(AppState& state, GeneratorHooks& hooks);

}  // namespace tb
