// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An exact solver for the command-line tool: counts the solutions of a puzzle, stopping early.
#include <cstdint>

namespace tb {

// Number of solutions of the 81-cell puzzle (0 = hole, 1..9 = given), counted up to `limit`.
// A puzzle whose givens already clash has none.
int CountSolutions(const uint8_t* puzzle, int limit = 2);

}  // namespace tb
