// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puzzles made on worker threads and handed over in the order of their numbers.
#include <cstdint>
#include <functional>

#include "core/app_state.h"

namespace tb::gen {

struct Made {
  Grid puzzle{}, solution{};
  bool unique = false;
};

// Makes puzzles 0, 1, 2, ... below `end` with make(state, index, made) and gives each to
// take(index, made) on the calling thread in the order of the indices, until take returns false
// or all are taken; no index at or past `end` is made, so a run of known length ends with its
// last puzzle rather than after the puzzles the workers began beyond it. With one thread the
// calling thread makes them itself; with more, `threads` workers each take the next index, with
// a state of their own, and make that puzzle alone. At most `ahead` puzzles are made beyond the
// one that take waits for, so memory does not grow with the count or with a slow take. Everyone
// who waits, waits blocked.
void MakeInOrder(int threads, int ahead, uint64_t end,
                 const std::function<void(AppState&, uint64_t, Made&)>& make,
                 const std::function<bool(uint64_t, const Made&)>& take);

}  // namespace tb::gen
