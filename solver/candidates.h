// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The candidate grid the ladder works on: each empty cell's digits still possible, and for each
// unit and digit the places in the unit that still hold it.
#include <array>
#include <cstdint>

#include "core/app_state.h"
#include "solver/geometry.h"

namespace tb::solver {

class CandidateGrid {
 public:
  // The board's digits placed, every empty cell holding the digits that its row, column and box
  // allow. False when two digits clash or a value is above 9 (the grid is then unusable).
  bool Reset(const Grid& board);

  // Puts `digit` in the empty `cell` and takes it out of the peers' candidates.
  void Place(int cell, int digit);
  // Takes `digit` out of the cell's candidates (nothing when it is not one).
  void Remove(int cell, int digit);

  const Grid& digits() const { return digits_; }
  int digit(int cell) const { return digits_[cell]; }
  // An empty cell's candidates; none for a filled cell.
  DigitSet candidates(int cell) const { return candidates_[cell]; }
  bool Has(int cell, int digit) const { return (candidates_[cell] & DigitBit(digit)) != 0; }
  // The places (bit k = the unit's k-th cell) where `digit` is still a candidate in `unit`.
  uint16_t Places(int unit, int digit) const { return places_[unit][digit - 1]; }
  int EmptyIn(int unit) const { return empty_in_[unit]; }
  int Empty() const { return empty_; }

 private:
  Grid digits_{};
  std::array<DigitSet, kCellCount> candidates_{};
  std::array<std::array<uint16_t, 9>, kUnitCount> places_{};
  std::array<DigitSet, kUnitCount> placed_{};
  std::array<uint8_t, kUnitCount> empty_in_{};
  int empty_ = 0;
};

}  // namespace tb::solver
