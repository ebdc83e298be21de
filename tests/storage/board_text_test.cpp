// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/board_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/board.h"

namespace tb {
namespace {

// Checks the conversion between a board and its two text lines, without touching files.
// BuildBoardText writes 81 digits and 81 letters into DigitsText and FixedText of the AppState,
// and ApplyBoardText reads them from there to set the cells, so the state is the link between the
// two. IsBoardText is the strict test of such a pair, TestBoardSaved compares a board with the
// text held in the state, and SplitBoardBuffer cuts a raw buffer into lines. The counting hook
// shows that building and applying each yield once per cell.
class CountingYield final : public YieldHook {
 public:
  void Yield() override { ++count; }
  int count = 0;
};

const std::string kEmptyDigits(81, '0');
const std::string kNoneFixed(81, 'f');

// A given 5 in cell 0, an entered 3 in cell 1, a given 9 in cell 80, memos here and there.
Board SampleBoard() {
  Board board;
  board.SetDigit(0, 5);
  board.SetFixed(0, true);
  board.SetDigit(1, 3);
  board.SetDigit(80, 9);
  board.SetFixed(80, true);
  board.SetMemo(40, "12");
  return board;
}

TEST(BuildBoardText, EmptyBoardIsAllZeroAndAllF) {
  Board board;
  AppState state;
  // Leftover text has to be replaced; appending to it would give more than 81 characters.
  state.DigitsText = "old";
  CountingYield yield;
  BuildBoardText(board, state, yield);
  EXPECT_EQ(state.DigitsText, kEmptyDigits);
  EXPECT_EQ(state.FixedText, kNoneFixed);
  EXPECT_EQ(yield.count, 81);
}

TEST(BuildBoardText, DigitsAndFixedCellsInCellOrder) {
  AppState state;
  NoYield yield;
  BuildBoardText(SampleBoard(), state, yield);
  // 2 + 78 + 1 = 81: cells 2 to 79 are empty and come out as 0. The memo in cell 40 leaves no
  // trace in either line.
  EXPECT_EQ(state.DigitsText, "53" + std::string(78, '0') + "9");
  EXPECT_EQ(state.FixedText, "tf" + std::string(78, 'f') + "t");
  EXPECT_EQ(BoardFileContent(state), state.DigitsText + "\r\n" + state.FixedText);
}

// The state keeps the text of the board with a fixed 5 in cell 40. A 6 there, or the same 5
// unfixed, differs in one character and counts as unsaved. The emptied board differs from that
// text too, yet counts as saved, because there is nothing on it to lose.
TEST(TestBoardSaved, AnEmptyBoardOrTheLastSavedTextCountsAsSaved) {
  struct Case {
    const char* name;
    int digitAt40;
    bool fixed40;
    bool saved;
  };
  const std::vector<Case> cases = {
      {"as saved", 5, true, true},
      {"another digit", 6, true, false},
      {"the given unfixed", 5, false, false},
      {"emptied", 0, false, true},
  };
  for (const Case& c : cases) {
    AppState state;
    Board board;
    NoYield yield;
    board.SetDigit(40, 5);
    board.SetFixed(40, true);
    BuildBoardText(board, state, yield);
    board.SetFixed(40, c.fixed40);
    board.SetDigit(40, c.digitAt40);
    TestBoardSaved(board, state, yield);
    EXPECT_EQ(state.BoardSaved == 1, c.saved) << c.name;
  }
}

TEST(IsBoardText, AcceptsOnlyTwoLinesOf81FromTheirAlphabets) {
  // 10 + 71 = 81 characters, with each of the ten digits present; the fixed line is 2 + 79 and has
  // both letters.
  const std::string digits = "0123456789" + std::string(71, '0');
  const std::string fixed = "tf" + std::string(79, 't');
  struct Case {
    std::string digits, fixed;
    bool valid;
  };
  // Each invalid case but the last breaks a single line, so a check that looked at only one of
  // them would fail here. Slash and colon are the ASCII neighbours of 0 and 9 and catch a range
  // that is one too wide. The NUL is built with an explicit length, since the literal alone would
  // give an empty string.
  for (const Case& c : {
           Case{digits, fixed, true},
           Case{kEmptyDigits, std::string(81, 't'), true},  // "0" with "t": an empty given
           Case{digits.substr(1), fixed, false},
           Case{digits + "0", fixed, false},
           Case{digits, fixed.substr(1), false},
           Case{digits, fixed + "f", false},
           Case{digits, "T" + fixed.substr(1), false},
           Case{digits, "F" + fixed.substr(1), false},
           Case{digits, " " + fixed.substr(1), false},
           Case{"a" + digits.substr(1), fixed, false},
           Case{"/" + digits.substr(1), fixed, false},
           Case{":" + digits.substr(1), fixed, false},
           Case{std::string("\0", 1) + digits.substr(1), fixed, false},
           // Code page 932's full-width "０" (two bytes) in place of two digits, and a lone 0xFF.
           Case{"\x82\x4f" + digits.substr(2), fixed, false},
           Case{digits, "\xff" + fixed.substr(1), false},
           Case{"", "", false},
       }) {
    EXPECT_EQ(IsBoardText(c.digits, c.fixed), c.valid) << c.digits << " / " << c.fixed;
  }
}

TEST(ApplyBoardText, BringsBackWhatBuildBoardTextRecorded) {
  AppState state;
  NoYield yield;
  BuildBoardText(SampleBoard(), state, yield);
  Board board;
  // These memos are on the board before the text is applied. Cell 2 is free in the text and cell 0
  // is fixed, so only the memo of cell 2 may survive.
  board.SetMemo(2, "4");
  board.SetMemo(0, "78");
  CountingYield counting;
  const ApplyResult r = ApplyBoardText(board, state, counting, {});
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.any_fixed);
  EXPECT_EQ(counting.count, 81);
  EXPECT_EQ(state.ErrorFlag, 0);
  const Board sample = SampleBoard();
  for (int cell = 0; cell < kCellCount; ++cell) {
    EXPECT_EQ(board[cell].Digit, sample[cell].Digit) << cell;
    EXPECT_EQ(board[cell].Fixed, sample[cell].Fixed) << cell;
  }
  // Fixing empties the memo and disables the strip; a free cell keeps its memo.
  EXPECT_EQ(board[0].Memo, "");
  EXPECT_FALSE(board[0].MemoEnabled);
  EXPECT_EQ(board[2].Memo, "4");
  EXPECT_TRUE(board[2].MemoEnabled);
}

TEST(ApplyBoardText, ColoursEachDigitCellWithCurrentCellAndDigitSet) {
  AppState state;
  NoYield yield;
  BuildBoardText(SampleBoard(), state, yield);
  std::vector<std::pair<int, int>> coloured;
  Board board;
  // The callback takes no arguments: ApplyBoardText has to set CurrentCell and CurrentDigit, and
  // put the digit on the board, before it calls.
  ApplyBoardText(board, state, yield, [&] {
    EXPECT_EQ(board[state.CurrentCell].Digit, state.CurrentDigit);
    coloured.emplace_back(state.CurrentCell, state.CurrentDigit);
  });
  // Three calls for 81 cells, in cell order: a cell whose digit is 0 gets no call.
  EXPECT_EQ(coloured, (std::vector<std::pair<int, int>>{{0, 5}, {1, 3}, {80, 9}}));
}

TEST(ApplyBoardText, ClearsTheCellsThatTheTextHasEmpty) {
  // Starts from a filled board, so that zeros in the text have to clear digits and an f has to
  // lift a fixed mark.
  Board board = SampleBoard();
  AppState state;
  state.DigitsText = kEmptyDigits;
  state.FixedText = kNoneFixed;
  state.ErrorFlag = 1;
  NoYield yield;
  const ApplyResult r = ApplyBoardText(board, state, yield, {});
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.any_fixed);
  EXPECT_EQ(state.ErrorFlag, 0);
  for (int cell = 0; cell < kCellCount; ++cell) {
    EXPECT_EQ(board[cell].Digit, 0);
    EXPECT_FALSE(board[cell].Fixed);
  }
}

// Digits in cells 0, 2, 40 and 80, none fixed: shows which cells a failed apply touched.
Board PrefilledBoard() {
  Board board;
  board.SetDigit(0, 5);
  board.SetDigit(2, 9);
  board.SetDigit(40, 8);
  board.SetDigit(80, 6);
  return board;
}

// Cells are set one by one with no way back, so a failure leaves a board that is partly new. With
// 12x, cells 0 and 1 become a fixed 1 and 2, cell 2 keeps its old 9, and failed_cell is 2. A
// digits line that is too short fails at the first cell it lacks: forty digits fail at cell 40,
// which keeps its 8.
TEST(ApplyBoardText, StopsAtTheFirstCellWithoutADigit) {
  struct Case {
    std::string digits;
    int failed_cell;
  };
  for (const Case& c :
       {Case{"12x" + std::string(78, '4'), 2}, Case{"", 0}, Case{std::string(40, '7'), 40},
        Case{"\x82\x4f" + kEmptyDigits, 0}, Case{std::string(80, '1') + " ", 80}}) {
    Board board = PrefilledBoard();
    AppState state;
    state.DigitsText = c.digits;
    // With t for every cell, the fixed mark shows which cells were reached even if a digit
    // happened to match.
    state.FixedText = std::string(81, 't');
    NoYield yield;
    const ApplyResult r = ApplyBoardText(board, state, yield, {});
    EXPECT_FALSE(r.ok) << c.digits;
    EXPECT_EQ(r.failed_cell, c.failed_cell) << c.digits;
    EXPECT_EQ(state.ErrorFlag, 1) << c.digits;
    const Board before = PrefilledBoard();
    for (int cell = 0; cell < kCellCount; ++cell) {
      if (cell < c.failed_cell) {
        EXPECT_EQ(board[cell].Digit, c.digits[cell] - '0') << c.digits << " cell " << cell;
        EXPECT_TRUE(board[cell].Fixed) << c.digits << " cell " << cell;
      } else {
        EXPECT_EQ(board[cell].Digit, before[cell].Digit) << c.digits << " cell " << cell;
        EXPECT_FALSE(board[cell].Fixed) << c.digits << " cell " << cell;
      }
    }
  }
}

TEST(ApplyBoardText, OnlyExactLowerCaseTFixesAndAShortFixedLineLeavesTheRestFree) {
  Board board;
  AppState state;
  state.DigitsText = kEmptyDigits;
  // Five characters for 81 cells: only the first fixes its cell, and cells 5 to 80 lie past the
  // end and stay free. IsBoardText would refuse this line, so ApplyBoardText alone is no test of
  // the format, although it does fail on a bad digit.
  state.FixedText = "tTfx\xff";
  NoYield yield;
  const ApplyResult r = ApplyBoardText(board, state, yield, {});
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.any_fixed);
  EXPECT_TRUE(board[0].Fixed);
  for (int cell = 1; cell < kCellCount; ++cell) EXPECT_FALSE(board[cell].Fixed) << cell;
}

// Only the first line break splits, so a third line stays in the rest together with its break. A
// single LF does not split. One line with its break gives false, because the break is trimmed
// before the search.
TEST(SplitBoardBuffer, TrimsTrailingLineBreaksAndSplitsAtTheFirst) {
  struct Case {
    std::string buffer;
    bool split;
    std::string first, rest;
  };
  for (const Case& c : {
           Case{"ab\r\ncd\r\n", true, "ab", "cd"},
           Case{"ab\r\ncd\r\n\r\n\r\n", true, "ab", "cd"},
           Case{"ab\r\ncd\r\nef\r\n", true, "ab", "cd\r\nef"},
           Case{"\r\ncd\r\n", true, "", "cd"},
           Case{"ab\r\n", false, "", ""},
           Case{"\r\n", true, "", ""},  // two characters: not trimmed
           Case{"\r\n\r\n", false, "", ""},
           Case{"a\nb\n\r\n", false, "", ""},
           Case{"", false, "", ""},
       }) {
    // On false the two outputs must keep what they held, so a caller may pass variables that are
    // already in use.
    std::string first = "untouched", rest = "untouched";
    EXPECT_EQ(SplitBoardBuffer(c.buffer, first, rest), c.split) << c.buffer;
    if (c.split) {
      EXPECT_EQ(first, c.first) << c.buffer;
      EXPECT_EQ(rest, c.rest) << c.buffer;
    } else {
      EXPECT_EQ(first, "untouched");
      EXPECT_EQ(rest, "untouched");
    }
  }
}

}  // namespace
}  // namespace tb
