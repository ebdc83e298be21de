// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/board.h"

#include <utility>

namespace tb {

// Every change to a cell is stored first and announced second, so the observer reads the new
// value. Setting an equal value notifies too; cell must be 0 to 80.
void Board::SetDigit(int cell, int digit) {
  cells_[cell].Digit = static_cast<uint8_t>(digit);
  Notify(cell);
}

void Board::SetFixed(int cell, bool fixed) {
  cells_[cell].Fixed = fixed;
  Notify(cell);
}

void Board::SetMemo(int cell, std::string memo) {
  cells_[cell].Memo = std::move(memo);
  Notify(cell);
}

void Board::SetMemoEnabled(int cell, bool enabled) {
  cells_[cell].MemoEnabled = enabled;
  Notify(cell);
}

void Board::SetDigitColour(int cell, Colour colour) {
  cells_[cell].DigitColour = colour;
  Notify(cell);
}

void Board::ResetCell(int cell) {
  // One assignment restores all defaults, so the observer hears once.
  cells_[cell] = Cell{};
  Notify(cell);
}

}  // namespace tb
