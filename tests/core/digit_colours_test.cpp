// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/digit_colours.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

// Checks how DigitColourFor turns a digit into a colour. The digit's entry in DigitColours picks a
// table row from 1 to 9, and ColourDigits decides whether that choice counts. The helper gives
// digit d row d, and tests then overwrite single entries.
AppState DefaultColours(bool on) {
  AppState state;
  state.ColourDigits = on ? 1 : 0;
  for (int k = 0; k < 9; ++k) state.DigitColours[k] = static_cast<uint8_t>(k + 1);
  return state;
}

TEST(DigitColours, DefaultTableWithColouringOn) {
  const AppState state = DefaultColours(true);
  const Colour expected[9] = {kWindowTextColour, 0xC00000, 0x808080, 0xC0C000, 0x00FFFF,
                              0x00C000,          0x0000FF, 0xFF8000, 0xC000C0};
  for (int d = 1; d <= 9; ++d) EXPECT_EQ(DigitColourFor(state, d), expected[d - 1]) << d;
}

TEST(DigitColours, ColouringOffGivesWindowTextWhateverTheChoice) {
  AppState state = DefaultColours(false);
  state.DigitColours[4] = 2;
  // Row 0 gives no colour when colouring is on, yet digit 7 still gets window text here: with
  // colouring off the chosen row does not matter.
  state.DigitColours[6] = 0;
  for (int d = 1; d <= 9; ++d) EXPECT_EQ(DigitColourFor(state, d), kWindowTextColour) << d;
}

TEST(DigitColours, ChosenRowAndDamagedRows) {
  AppState state = DefaultColours(true);
  state.DigitColours[0] = 9;   // digit 1 purple
  state.DigitColours[1] = 0;   // damaged
  state.DigitColours[2] = 10;  // damaged
  EXPECT_EQ(DigitColourFor(state, 1), 0xC000C0u);
  EXPECT_EQ(DigitColourFor(state, 2), std::nullopt);
  EXPECT_EQ(DigitColourFor(state, 3), std::nullopt);
}

}  // namespace
}  // namespace tb
