// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The answer check: every row, column and box of a filled board holds the digits 1 to 9.
#include <array>
#include <string>

#include "core/app_state.h"
#include "core/board.h"
#include "core/hooks.h"

namespace tb {

// The message naming each unit, in the scan order: rows 1..9, columns 1..9, boxes.
extern const std::array<const char*, 27> kUnitFaultMessages;

// Sets GridValid; returns the index of the first faulty unit in the scan order, or -1 when all
// 27 units passed. Lets events run at the start and after every second unit.
int CheckAnswer(const Board& board, AppState& state, YieldHook& yield);

// "おめでとうございます、正解です。(タイム：00時間01分05秒)"
std::string TimedCongratulation(int hours, int minutes, int seconds);
inline constexpr const char* kPlainCongratulation = "おめでとうございます、正解です。";

}  // namespace tb
