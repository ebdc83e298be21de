// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The builder's and the digger's attempt loops one attempt at a time, for the threads that share
// a build or a digging (generator/parallel_generator.h).
#include <cstdint>

#include "core/app_state.h"
#include "generator/random_stream.h"

namespace tb {

// Told of each attempt: where in the stream it began and ended, and whether it passed (the grid
// its final test, the dug puzzle its screens). False ends the loop.
class AttemptSink {
 public:
  virtual ~AttemptSink() = default;
  virtual bool Next(uint64_t start, uint64_t end, bool passed) = 0;
};

// The builder's attempts from the stream's position on, without events, stop flags or progress,
// the grid of a passed attempt published to state as BuildSolutionGrid publishes its last. An
// attempt's draws depend on nothing but where it begins.
void RunBuilderAttemptsFastest(AppState& state, BufferedMt19937& random, AttemptSink& sink);

// The digger's attempts on state's SolutionGrid and level from the stream's position on, without
// events, stop flags, progress or refills; false, doing nothing, when they cannot be run so (the
// levels below 5 and grids without nine cells of every digit dig another way).
bool RunDigAttempts(AppState& state, BufferedMt19937& random, AttemptSink& sink);

}  // namespace tb
