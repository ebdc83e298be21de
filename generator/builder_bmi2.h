// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two batch builders: compiled for processors with POPCNT and BMI2
// (generator/solution_builder_bmi2.cpp), and with tables for any other.
#include "core/app_state.h"
#include "generator/random_stream.h"

namespace tb::bmi2 {

// Whether the processor has both and runs PDEP fast.
bool Usable();
// BuildSolutionGrid(state, random) with them; only when Usable().
void BuildSolutionGrid(AppState& state, BufferedMt19937& random);

}  // namespace tb::bmi2

namespace tb::tables {

// The batch builder with table look-ups, which BuildSolutionGrid(state, random) runs on any other
// processor (generator/solution_builder.cpp).
void BuildSolutionGrid(AppState& state, BufferedMt19937& random);

}  // namespace tb::tables
