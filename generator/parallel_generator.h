#pragma once
// The complete-grid builder and the hole digger on several threads, for batch use: the very grid
// and puzzle that BuildSolutionGrid and DigHoles make from the same stream, with the stream left
// at the same draw.
//
// Both repeat attempts until one passes, and an attempt's outcome depends only on where in the
// stream it begins; so a chain of attempts begun anywhere soon lands on an attempt start of any
// other chain and follows it from there on. Each thread runs a chain from its own point ahead in
// the stream; the chain from the true start hands over to the next chain where it lands on it,
// and so on, until a chain on this path holds a passed attempt. The calling thread then runs the
// one-thread procedure from that attempt's start, where it passes at once.
#include <cstdint>
#include <memory>

#include "core/app_state.h"
#include "generator/generator.h"
#include "generator/random_stream.h"

namespace tb {

class ParallelGenerator {
 public:
  // How many draws apart the threads' chains begin.
  struct Spacing {
    uint64_t grid = uint64_t{1} << 16;
    uint64_t dig = uint64_t{1} << 14;
  };

  // threads >= 1; with 1 the calling thread works alone.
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
