// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Board-wide operations shared by several commands. Each lets pending events run once per cell.
#include "core/app_state.h"
#include "core/board.h"
#include "core/hooks.h"

namespace tb {

// EntriesFound = 1 when some cell holds a digit. Visits all 81 cells.
void ScanEntries(const Board& board, AppState& state, YieldHook& yield);

// NonFixedHasEntries = 1 when some non-fixed cell holds a digit. Visits all 81 cells.
void ScanNonFixedEntries(const Board& board, AppState& state, YieldHook& yield);

// Every cell to the empty state and both generator grids to zero. The window side (frame lines,
// the fix command's caption) is left to the caller.
void ClearBoard(Board& board, AppState& state, YieldHook& yield);

// DuplicateFound = 1 when some unit holds a digit twice; stops at the first unit with a repeat.
void CheckDuplicates(const Board& board, AppState& state, YieldHook& yield);

}  // namespace tb
