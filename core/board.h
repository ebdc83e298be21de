// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The board the user plays on: 81 cells, the only copy of what the grid shows.
#include <array>
#include <cstdint>
#include <string>

#include "core/units.h"

namespace tb {

// 0x00RRGGBB, or kWindowTextColour for the running palette's window-text colour.
using Colour = uint32_t;
inline constexpr Colour kWindowTextColour = 0x80000008u;

struct Cell {
  uint8_t Digit = 0;  // 0 = empty
  bool Fixed = false;
  std::string Memo;  // up to 8 distinct digits in entry order
  bool MemoEnabled = true;
  Colour DigitColour = kWindowTextColour;
};

// Told of every change so that the window shows it at once.
class BoardObserver {
 public:
  virtual ~BoardObserver() = default;
  virtual void CellChanged(int cell) = 0;
};

class Board {
 public:
  const Cell& operator[](int cell) const { return cells_[cell]; }

  void SetDigit(int cell, int digit);
  void SetFixed(int cell, bool fixed);
  void SetMemo(int cell, std::string memo);
  void SetMemoEnabled(int cell, bool enabled);
  void SetDigitColour(int cell, Colour colour);
  // Back to the empty state: no digit, not fixed, no memo, strip enabled, window-text colour.
  void ResetCell(int cell);

  void SetObserver(BoardObserver* observer) { observer_ = observer; }

 private:
  void Notify(int cell) {
    if (observer_ != nullptr) observer_->CellChanged(cell);
  }
  std::array<Cell, kCellCount> cells_{};
  BoardObserver* observer_ = nullptr;
};

}  // namespace tb
