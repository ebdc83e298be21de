#pragma once
// The complete-grid builder on several threads, for batch use: the very grid that
// BuildSolutionGrid makes from the same stream, with the stream left at the same draw.
//
// An attempt's outcome depends only on where in the stream it begins, so a chain of attempts
// begun anywhere soon lands on an attempt start of any other chain and follows it from there on.
// Each thread runs a chain from its own point ahead in the stream; the calling thread's chain
// begins at the true start and hands over to the next chain where it lands on it, and so on,
// until a chain on this path holds a passed attempt.
#include <cstdint>
#include <memory>

#include "core/app_state.h"
#include "generator/random_stream.h"

namespace tb {

class ParallelGridBuilder {
 public:
  static constexpr uint64_t kDefaultSpacing = 1u << 16;

  // threads >= 1; with 1 the calling thread builds alone. spacing: how many draws apart the
  // threads' chains begin.
  explicit ParallelGridBuilder(int threads, uint64_t spacing = kDefaultSpacing);
  ~ParallelGridBuilder();
  ParallelGridBuilder(const ParallelGridBuilder&) = delete;
  ParallelGridBuilder& operator=(const ParallelGridBuilder&) = delete;

  int threads() const;

  // As BuildSolutionGrid(state, hooks) with NoYield, `stream` and NoProgress: the same
  // SolutionGrid, PickedDigit, PickFailed, GridFault and DeadlyFound, and the stream at the same
  // draw afterwards. With AbortFlag or IsClosing set it is that call.
  void Build(AppState& state, BufferedMt19937& stream);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tb
