// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cell numbering and the 27 units: rows, columns and boxes.
#include <array>
#include <cstdint>

namespace tb {

inline constexpr int kCellCount = 81;

constexpr int RowOf(int cell) { return cell / 9; }
constexpr int ColumnOf(int cell) { return cell % 9; }
constexpr int BoxOf(int cell) { return (cell / 27) * 3 + (cell % 9) / 3; }
constexpr int CellIndex(int row, int column) { return row * 9 + column; }
constexpr int BoxTopLeft(int box) { return 27 * (box / 3) + 3 * (box % 3); }

using Unit = std::array<uint8_t, 9>;

// The cells of box b in the order of the box table: row by row.
constexpr Unit BoxCells(int box) {
  constexpr std::array<int, 9> kOffsets{0, 1, 2, 9, 10, 11, 18, 19, 20};
  Unit u{};
  for (int k = 0; k < 9; ++k) u[k] = static_cast<uint8_t>(BoxTopLeft(box) + kOffsets[k]);
  return u;
}

constexpr Unit RowCells(int row) {
  Unit u{};
  for (int k = 0; k < 9; ++k) u[k] = static_cast<uint8_t>(row * 9 + k);
  return u;
}

constexpr Unit ColumnCells(int column) {
  Unit u{};
  for (int k = 0; k < 9; ++k) u[k] = static_cast<uint8_t>(column + 9 * k);
  return u;
}

// Rows 0..8, then columns 0..8, then boxes 0..8: the order every full scan takes.
constexpr std::array<Unit, 27> MakeUnitOrder() {
  std::array<Unit, 27> order{};
  for (int k = 0; k < 9; ++k) {
    order[k] = RowCells(k);
    order[9 + k] = ColumnCells(k);
    order[18 + k] = BoxCells(k);
  }
  return order;
}
inline constexpr std::array<Unit, 27> UnitOrder = MakeUnitOrder();

// The boxes as texts of nine two-digit cell indices, the form the refill passes work on.
inline constexpr std::array<const char*, 9> BoxTable{
    "00,01,02,09,10,11,18,19,20", "03,04,05,12,13,14,21,22,23", "06,07,08,15,16,17,24,25,26",
    "27,28,29,36,37,38,45,46,47", "30,31,32,39,40,41,48,49,50", "33,34,35,42,43,44,51,52,53",
    "54,55,56,63,64,65,72,73,74", "57,58,59,66,67,68,75,76,77", "60,61,62,69,70,71,78,79,80"};

}  // namespace tb
