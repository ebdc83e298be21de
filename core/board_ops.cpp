// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/board_ops.h"

namespace tb {

// Scans or clears the board for the commands, leaving scan results as flags in AppState. Flags are
// reset before the first yield, and events may run between cells or units, so a handler can see a
// partial result.
void ScanEntries(const Board& board, AppState& state, YieldHook& yield) {
  state.EntriesFound = 0;
  for (int i = 0; i < kCellCount; ++i) {
    yield.Yield();
    if (board[i].Digit != 0) state.EntriesFound = 1;
  }
}

void ScanNonFixedEntries(const Board& board, AppState& state, YieldHook& yield) {
  state.NonFixedHasEntries = 0;
  for (int i = 0; i < kCellCount; ++i) {
    yield.Yield();
    if (!board[i].Fixed && board[i].Digit != 0) state.NonFixedHasEntries = 1;
  }
}

void ClearBoard(Board& board, AppState& state, YieldHook& yield) {
  for (int i = 0; i < kCellCount; ++i) {
    yield.Yield();
    board.ResetCell(i);
    state.SolutionGrid[i] = 0;
    state.ProblemGrid[i] = 0;
  }
}

void CheckDuplicates(const Board& board, AppState& state, YieldHook& yield) {
  state.DuplicateFound = 0;
  yield.Yield();
  for (int u = 0; u < 27; ++u) {
    // Yields before units 2, 4 and so on up to 26.
    if (u >= 2 && u % 2 == 0) yield.Yield();
    char text[9];
    int n = 0;
    for (uint8_t cell : UnitOrder[u]) {
      // Empty cells are left out, so they never match each other: 5, 0, 3, 5 becomes "535", and p
      // = 0, q = 2 finds the repeat.
      if (board[cell].Digit != 0) text[n++] = static_cast<char>('0' + board[cell].Digit);
    }
    for (int p = 0; p + 1 < n; ++p) {
      for (int q = p + 1; q < n; ++q) {
        if (text[p] == text[q]) {
          state.DuplicateFound = 1;
          return;
        }
      }
    }
  }
}

}  // namespace tb
