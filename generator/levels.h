// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seven difficulty levels: everything that differs from one level to the next, for the
// window's difficulty list, the command-line tool and the digger alike.
#include <array>
#include <cstdint>
#include <string_view>

namespace tb {

struct Level {
  uint8_t number;             // Difficulty
  std::string_view name;      // the difficulty list's text
  std::string_view progress;  // ProgressText while the level's puzzle is made
  uint8_t min_holes;          // MinHolesPerBox
  uint8_t max_holes;          // MaxHolesPerBox
  uint8_t line_limit;         // a row or column with this many givens fails; 0: no limit
  bool balances_digits;       // BalanceDigitCounts screens the attempts
  bool refills_one_per_box;   // RefillOnePerBox changes anything
  bool refills_one_more;      // RefillIncompleteBandsAndStacks ends with one refill anywhere
  uint8_t refills_in_turn;    // RefillBoxesInTurn's target
};

inline constexpr std::array<Level, 7> kLevels{{
    {1, "難易度1", "難易度1の問題作成中…", 1, 2, 0, false, false, false, 0},
    {2, "難易度2", "難易度2の問題作成中…", 2, 2, 0, false, false, false, 0},
    {3, "難易度3", "難易度3の問題作成中…", 2, 3, 8, false, false, false, 0},
    {4, "難易度4", "難易度4の問題作成中…", 3, 3, 8, false, false, false, 0},
    {5, "難易度5", "難易度5の問題作成中…", 3, 4, 7, true, true, true, 8},
    {6, "難易度6", "難易度6の問題作成中…", 4, 4, 7, true, true, true, 6},
    {7, "難易度7", "難易度7の問題作成中…", 4, 5, 6, true, true, false, 4},
}};

// The level of Difficulty 1..7; nullptr for any other value.
inline const Level* LevelOf(int difficulty) {
  return difficulty >= 1 && difficulty <= 7 ? &kLevels[difficulty - 1] : nullptr;
}

// The level whose name is exactly `name`; nullptr for any other text.
inline const Level* LevelNamed(std::string_view name) {
  for (const Level& level : kLevels) {
    if (level.name == name) return &level;
  }
  return nullptr;
}

}  // namespace tb
