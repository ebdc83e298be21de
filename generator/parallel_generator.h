// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The complete-grid builder and the hole digger on several threads, for batch use: the very grid
// and puzzle that BuildSolutionGrid and DigHoles make from the same stream, with the stream left
// at the same draw.
//
// Both repeat attempts until one passes, and an attempt's outcome depends only on where in the
// stream it begins; so a chain of attempts begun anywhere soon lands on an attempt start of any
// other chain and follows it from there on. The threads run chains from points spread ahead in
// the stream, each chain until it lands on a later one, and then take a new chain further ahead;
// the true path is followed from chain to chain as they land, until a chain on it holds a passed
// attempt. The calling thread then runs the one-thread procedure from that attempt's start, where
// it passes at once.
#include <cstdint>
#include <memory>

#include "core/app_state.h"
#include "generator/generator.h"
#include "generator/random_stream.h"

namespace tb {

class ParallelGenerator {
 public:
  // How many draws apart the threads' chains begin, and how many attempt starts a chain keeps
  // (0: enough for its span); a chain that runs out begins the search again where it stopped.
  struct Spacing {
    uint64_t grid = uint64_t{1} << 15;
    uint64_t dig = uint64_t{1} << 14;
    uint64_t records = 0;
  };

  // threads: how many threads run chains, the calling thread among them; with 1 it works alone.
  explicit ParallelGenerator(int threads);
  ParallelGenerator(int threads, Spacing spacing);
  ~ParallelGenerator();
  ParallelGenerator(const ParallelGenerator&) = delete;
  ParallelGenerator& operator=(const ParallelGenerator&) = delete;

  int threads() const;

  // As BuildSolutionGrid(state, hooks) with NoYield, `stream` and NoProgress: the same
  // SolutionGrid, PickedDigit, PickFailed, GridFault and DeadlyFound, and the stream at the same
  // draw afterwards.
  void BuildSolutionGrid(AppState& state, BufferedMt19937& stream);
  // As DigHoles(state, hooks) with the same hooks: the same puzzle, flags and stream position.
  DigOutcome DigHoles(AppState& state, BufferedMt19937& stream);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tb
