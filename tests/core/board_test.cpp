// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/app_state.h"
#include "core/board.h"
#include "core/board_ops.h"
#include "core/units.h"

namespace tb {
namespace {

// Counts yields so that a test can see that a scan lets events run once per cell.
class CountingYield final : public YieldHook {
 public:
  void Yield() override { ++count; }
  int count = 0;
};

TEST(Units, CellsBelongToTheirRowColumnAndBox) {
  struct Case {
    int cell, row, column, box;
  };
  // A cell is row * 9 + column, and its box is row / 3 * 3 + column / 3: cell 20 is row 2, column
  // 2, box 0, and cell 27 starts row 3 and box 3.
  for (const Case& c : {Case{40, 4, 4, 4}, Case{80, 8, 8, 8}, Case{20, 2, 2, 0}, Case{27, 3, 0, 3},
                        Case{0, 0, 0, 0}, Case{8, 0, 8, 2}, Case{72, 8, 0, 6}}) {
    EXPECT_EQ(RowOf(c.cell), c.row) << c.cell;
    EXPECT_EQ(ColumnOf(c.cell), c.column) << c.cell;
    EXPECT_EQ(BoxOf(c.cell), c.box) << c.cell;
  }
}

TEST(Units, BoxTableMatchesBoxCells) {
  for (int b = 0; b < 9; ++b) {
    std::string text;
    for (uint8_t cell : BoxCells(b)) {
      if (!text.empty()) text += ',';
      // Two digits are written even below 10, so cell 4 becomes "04"; the table's text has to
      // match character for character.
      text += static_cast<char>('0' + cell / 10);
      text += static_cast<char>('0' + cell % 10);
    }
    EXPECT_EQ(text, BoxTable[b]);
  }
  EXPECT_STREQ(BoxTable[4], "30,31,32,39,40,41,48,49,50");
}

TEST(Units, UnitOrderIsRowsThenColumnsThenBoxes) {
  EXPECT_EQ(UnitOrder[0][8], 8);
  EXPECT_EQ(UnitOrder[9][1], 9);    // column 0 top to bottom
  EXPECT_EQ(UnitOrder[17][8], 80);  // column 8 ends at the last cell
  EXPECT_EQ(UnitOrder[18][3], 9);   // box 0 row by row
  // Box 8 starts at row 6, column 6: 6 * 9 + 6 = 60.
  EXPECT_EQ(UnitOrder[26][0], 60);
}

TEST(BoardScans, EmptyFixedOnlyAndMixedBoards) {
  Board board;
  AppState state;
  CountingYield yield;
  ScanEntries(board, state, yield);
  ScanNonFixedEntries(board, state, yield);
  EXPECT_EQ(state.EntriesFound, 0);
  EXPECT_EQ(state.NonFixedHasEntries, 0);
  // Two scans of 81 cells with one yield per cell: neither stops early on an empty board.
  EXPECT_EQ(yield.count, 162);

  // A fixed digit counts as an entry for the first scan but not for the second, which looks for
  // digits in cells that are not fixed.
  board.SetDigit(10, 5);
  board.SetFixed(10, true);
  ScanEntries(board, state, yield);
  ScanNonFixedEntries(board, state, yield);
  EXPECT_EQ(state.EntriesFound, 1);
  EXPECT_EQ(state.NonFixedHasEntries, 0);

  board.SetDigit(80, 3);
  ScanNonFixedEntries(board, state, yield);
  EXPECT_EQ(state.NonFixedHasEntries, 1);
}

TEST(BoardScans, ClearBoardEmptiesCellsAndGrids) {
  Board board;
  AppState state;
  NoYield yield;
  // The values set here differ from what the loop below expects, so a field that ClearBoard left
  // alone would show up as a failure.
  board.SetDigit(3, 7);
  board.SetFixed(3, true);
  board.SetMemoEnabled(3, false);
  board.SetMemo(4, "123");
  board.SetDigitColour(3, 0xC00000);
  state.SolutionGrid[5] = 9;
  state.ProblemGrid[6] = 2;
  state.MemosHidden = 1;
  ClearBoard(board, state, yield);
  for (int i = 0; i < kCellCount; ++i) {
    EXPECT_EQ(board[i].Digit, 0);
    EXPECT_FALSE(board[i].Fixed);
    EXPECT_TRUE(board[i].MemoEnabled);
    EXPECT_EQ(board[i].Memo, "");
    EXPECT_EQ(board[i].DigitColour, kWindowTextColour);
    EXPECT_EQ(state.SolutionGrid[i], 0);
    EXPECT_EQ(state.ProblemGrid[i], 0);
  }
  // Whether memos are hidden is not part of the board's contents, so the 1 set above survives the
  // clearing.
  EXPECT_EQ(state.MemosHidden, 1);
}

// One board and its expected DuplicateFound. The name becomes part of the test's name, so it must
// be unique and made of letters, digits or underscores. The fixed flag goes to every cell listed
// in digits.
struct DuplicateCase {
  const char* name;
  std::vector<std::pair<int, int>> digits;  // cell, digit
  bool fixed;
  uint8_t expected;
};

class Duplicates : public testing::TestWithParam<DuplicateCase> {};

TEST_P(Duplicates, FoundOnlyWithinAUnit) {
  Board board;
  AppState state;
  CountingYield yield;
  for (auto [cell, digit] : GetParam().digits) {
    board.SetDigit(cell, digit);
    board.SetFixed(cell, GetParam().fixed);
  }
  // Starting from 1 makes the cases that expect 0 prove that CheckDuplicates resets the flag, not
  // just that it leaves it alone.
  state.DuplicateFound = 1;
  CheckDuplicates(board, state, yield);
  EXPECT_EQ(state.DuplicateFound, GetParam().expected);
  // The yield count is pinned only for boards without a duplicate; when one is found, the test
  // leaves the count open.
  if (GetParam().expected == 0) {
    EXPECT_EQ(yield.count, 14);
  }
}

// Cells 0 and 10 share box 0 but no line, while 13 is row 1, column 4, box 1 and shares nothing
// with 0. Cells 4 and 76 are both in column 4, since 76 = 8 * 9 + 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, Duplicates,
    testing::Values(DuplicateCase{"empty", {}, false, 0},
                    DuplicateCase{"single", {{0, 5}}, false, 0},
                    DuplicateCase{"sameBoxOtherLines", {{0, 4}, {10, 4}}, false, 1},
                    DuplicateCase{"noSharedUnit", {{0, 4}, {13, 4}}, false, 0},
                    DuplicateCase{"sameRowFixed", {{0, 9}, {8, 9}}, true, 1},
                    DuplicateCase{"sameColumn", {{4, 2}, {76, 2}}, false, 1},
                    DuplicateCase{"differentDigits", {{0, 1}, {1, 2}, {9, 3}}, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tb
