// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/digit_colours.h"

namespace tb {

// With ColourDigits at anything but 1, even a digit outside 1..9 gets row 1; otherwise
// DigitColours[digit - 1] names the row.
std::optional<Colour> DigitColourFor(const AppState& state, int digit) {
  if (state.ColourDigits != 1) return ColourTable[1];
  if (digit < 1 || digit > 9) return std::nullopt;
  const int row = state.DigitColours[digit - 1];
  if (row < 1 || row > 9) return std::nullopt;
  return ColourTable[row];
}

}  // namespace tb
