// SPDX-License-Identifier: GPL-3.0-or-later
// Depth-first search over bit sets, always branching on the cell with the fewest candidates.
#include "generator/tool/solver.h"

#include <bit>

namespace tb {
namespace {

// Counts the ways to complete a grid, up to a limit. CountSolutions loads the givens into row,
// column and box masks and lists the empty cells; Solve fills these one per level and undoes each
// step on its way back.
constexpr unsigned kAll = 0x1FF;  // bit d - 1 = digit d

struct Search {
  unsigned rows[9] = {}, columns[9] = {}, boxes[9] = {};
  uint8_t empty[81];
  int empty_count = 0;
  int found = 0;
  int limit = 2;

  static int BoxOfCell(int cell) { return (cell / 27) * 3 + (cell % 9) / 3; }

  unsigned Free(int cell) const {
    return kAll & ~(rows[cell / 9] | columns[cell % 9] | boxes[BoxOfCell(cell)]);
  }

  // XOR makes the same call place a digit and take it back, so the bit must be free in all three
  // masks when placing.
  void Place(int cell, unsigned bit) {
    rows[cell / 9] ^= bit;
    columns[cell % 9] ^= bit;
    boxes[BoxOfCell(cell)] ^= bit;
  }

  // Cells empty[0..depth) are filled; the rest are open.
  void Solve(int depth) {
    if (depth == empty_count) {
      ++found;
      return;
    }
    int best = depth;
    unsigned best_free = 0;
    int best_count = 10;
    for (int i = depth; i < empty_count; ++i) {
      const unsigned free = Free(empty[i]);
      const int n = std::popcount(free);
      if (n < best_count) {
        best = i;
        best_free = free;
        best_count = n;
        // 0 is a dead end and 1 is forced, so looking further gains nothing.
        if (n <= 1) break;
      }
    }
    if (best_count == 0) return;
    // Swaps the chosen cell into the filled part; the swap after the loop restores the order that
    // the caller's own swap relies on.
    const uint8_t cell = empty[best];
    empty[best] = empty[depth];
    empty[depth] = cell;
    for (unsigned free = best_free; free != 0 && found < limit; free &= free - 1) {
      const unsigned bit = free & (0u - free);
      Place(cell, bit);
      Solve(depth + 1);
      Place(cell, bit);
    }
    empty[depth] = empty[best];
    empty[best] = cell;
  }
};

}  // namespace

int CountSolutions(const uint8_t* puzzle, int limit) {
  Search s;
  s.limit = limit;
  for (int cell = 0; cell < 81; ++cell) {
    const int d = puzzle[cell];
    if (d == 0) {
      s.empty[s.empty_count++] = static_cast<uint8_t>(cell);
      continue;
    }
    if (d > 9) return 0;
    const unsigned bit = 1u << (d - 1);
    // A digit repeated in a unit means no solution; placing it would clear its bit instead.
    if ((s.rows[cell / 9] | s.columns[cell % 9] | s.boxes[Search::BoxOfCell(cell)]) & bit) return 0;
    s.Place(cell, bit);
  }
  // Solve counts a full grid without looking at the limit, so a limit of 0 must end here.
  if (limit <= 0) return 0;
  s.Solve(0);
  return s.found;
}

}  // namespace tb
