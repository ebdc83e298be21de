// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "core/answer_check.h"

namespace tb {
namespace {

// A valid grid: row r is the pattern shifted by 3r + r/3.
Board ValidBoard() {
  Board b;
  for (int r = 0; r < 9; ++r) {
    // The shift of 3 per row keeps the three rows of a box apart, and r / 3 adds 1 per band of
    // rows so that columns do not repeat: row 4, column 0 gives (12 + 1 + 0) % 9 + 1 = 5.
    for (int c = 0; c < 9; ++c) b.SetDigit(r * 9 + c, (3 * r + r / 3 + c) % 9 + 1);
  }
  return b;
}

int Check(const Board& b, AppState& state) {
  NoYield yield;
  return CheckAnswer(b, state, yield);
}

TEST(AnswerCheck, ValidGridPasses) {
  AppState state;
  EXPECT_EQ(Check(ValidBoard(), state), -1);
  EXPECT_EQ(state.GridValid, 1);
}

TEST(AnswerCheck, SwapAcrossRowsNamesRowFiveOnly) {
  Board b = ValidBoard();
  const int a = b[36].Digit, c = b[46].Digit;  // row 5 column 1, row 6 column 2
  // The digits are 5 and 9; were they equal, the swap would change nothing.
  ASSERT_NE(a, c);
  b.SetDigit(36, c);
  b.SetDigit(46, a);
  AppState state;
  const int fault = Check(b, state);
  EXPECT_EQ(state.GridValid, 0);
  // Rows 4 and 5 and columns 0 and 1 all hold repeats now; the lowest unit index is the one
  // returned. The assertion also keeps -1 from being used as an index below.
  ASSERT_EQ(fault, 4);
  EXPECT_STREQ(kUnitFaultMessages[fault], "５行目が正しくありません。");
}

TEST(AnswerCheck, LatinSquareFailsAtTheTopLeftBox) {
  Board b;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) b.SetDigit(r * 9 + c, (r + c) % 9 + 1);
  }
  AppState state;
  const int fault = Check(b, state);
  // The top-left box reads 1 2 3, 2 3 4, 3 4 5 while rows and columns are whole; 18 follows 9 rows
  // and 9 columns.
  ASSERT_EQ(fault, 18);
  EXPECT_STREQ(kUnitFaultMessages[fault], "左上マスが正しくありません。");
}

TEST(AnswerCheck, ColumnFaultAfterAllRowsPass) {
  Board b = ValidBoard();
  // Swapping two cells of one row keeps every row whole but breaks two columns.
  const int a = b[0].Digit, c = b[4].Digit;
  b.SetDigit(0, c);
  b.SetDigit(4, a);
  AppState state;
  const int fault = Check(b, state);
  // Digit 5 now stands twice in column 0, so index 9 comes ahead of column 4 and of boxes 0 and 1,
  // which are broken too.
  ASSERT_EQ(fault, 9);
  EXPECT_STREQ(kUnitFaultMessages[fault], "１列目が正しくありません。");
}

TEST(AnswerCheck, MessagesNameTheMiddleBoxesAsWritten) {
  EXPECT_STREQ(kUnitFaultMessages[19], "上中マスが正しくありません。");
  EXPECT_STREQ(kUnitFaultMessages[25], "中下マスが正しくありません。");
  EXPECT_STREQ(kUnitFaultMessages[17], "９列目が正しくありません。");
}

TEST(AnswerCheck, TimedCongratulationPadsEachNumber) {
  EXPECT_EQ(TimedCongratulation(0, 1, 5),
            "おめでとうございます、正解です。(タイム：00時間01分05秒)");
  EXPECT_EQ(TimedCongratulation(23, 59, 59),
            "おめでとうございます、正解です。(タイム：23時間59分59秒)");
}

}  // namespace
}  // namespace tb
