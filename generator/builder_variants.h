#pragma once
// The builder's two instruction sets, each callable on its own so that tests can hold them
// against each other on any processor. BuildSolutionGrid picks one.
#include "core/app_state.h"
#include "generator/generator.h"
#include "generator/random_stream.h"

namespace tb {

// Counts and choices by table: any processor.
void BuildSolutionGridPortable(AppState& state, GeneratorHooks& hooks);

// POPCNT and PDEP, used when the processor has them and runs PDEP fast.
bool Bmi2BuilderUsable();
// Only when Bmi2BuilderUsable(); returns false, doing nothing, when the hooks are not the
// buffered stream (the only one the variant is made for).
bool BuildSolutionGridBmi2(AppState& state, GeneratorHooks& hooks);

}  // namespace tb
