// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/answer_check.h"

#include <cstdio>

#include "core/units.h"

namespace tb {

// Tests a filled board unit by unit and supplies the texts for the outcome. The index CheckAnswer
// returns picks the message here, so this order must match UnitOrder.
const std::array<const char*, 27> kUnitFaultMessages{
    "１行目が正しくありません。",   "２行目が正しくありません。",   "３行目が正しくありません。",
    "４行目が正しくありません。",   "５行目が正しくありません。",   "６行目が正しくありません。",
    "７行目が正しくありません。",   "８行目が正しくありません。",   "９行目が正しくありません。",
    "１列目が正しくありません。",   "２列目が正しくありません。",   "３列目が正しくありません。",
    "４列目が正しくありません。",   "５列目が正しくありません。",   "６列目が正しくありません。",
    "７列目が正しくありません。",   "８列目が正しくありません。",   "９列目が正しくありません。",
    "左上マスが正しくありません。", "上中マスが正しくありません。", "右上マスが正しくありません。",
    "左中マスが正しくありません。", "真中マスが正しくありません。", "右中マスが正しくありません。",
    "左下マスが正しくありません。", "中下マスが正しくありません。", "右下マスが正しくありません。",
};

int CheckAnswer(const Board& board, AppState& state, YieldHook& yield) {
  // Cleared before the first yield, so events run during the scan never see an earlier result.
  state.GridValid = 0;
  yield.Yield();
  for (int u = 0; u < 27; ++u) {
    // Bit d records digit d. With 8 twice and no 9, seen is 0x1FE and d = 9 fails; an empty cell
    // sets only bit 0, which is never tested.
    unsigned seen = 0;
    for (uint8_t cell : UnitOrder[u]) seen |= 1u << board[cell].Digit;
    for (int d = 1; d <= 9; ++d) {
      if ((seen & (1u << d)) == 0) return u;
    }
    if (u % 2 == 1) yield.Yield();
  }
  state.GridValid = 1;
  return -1;
}

std::string TimedCongratulation(int hours, int minutes, int seconds) {
  char numbers[3][16];
  std::snprintf(numbers[0], sizeof numbers[0], "%02d", hours);
  std::snprintf(numbers[1], sizeof numbers[1], "%02d", minutes);
  std::snprintf(numbers[2], sizeof numbers[2], "%02d", seconds);
  return std::string(kPlainCongratulation) + "(タイム：" + numbers[0] + "時間" + numbers[1] + "分" +
         numbers[2] + "秒)";
}

}  // namespace tb
