// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The nine digit colours and the rule that picks a digit's colour.
#include <array>
#include <optional>

#include "core/app_state.h"
#include "core/board.h"

namespace tb {

// Rows 1..9 (row 0 unused); row 1 is the running palette's window-text colour.
inline constexpr std::array<Colour, 10> ColourTable = {
    0,         kWindowTextColour, 0xC00000u, 0x808080u, 0xC0C000u,
    0x00FFFFu, 0x00C000u,         0x0000FFu, 0xFF8000u, 0xC000C0u,
};

// The colour a cell holding digit (1..9) gets: window text while ColourDigits is off, else the
// row DigitColours names; nullopt when that row is outside 1..9 (the cell keeps its colour).
std::optional<Colour> DigitColourFor(const AppState& state, int digit);

}  // namespace tb
