// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history on its own: depth, redo, and snapshots that give back every cell exactly.
#include "play/undo_history.h"

#include <gtest/gtest.h>

#include <string>

namespace tb {
namespace {

// Boards built with different digits compare unequal, so each call can stand in for one distinct
// position in a game.
BoardSnapshot WithDigit(int cell, int digit) {
  Board b;
  b.SetDigit(cell, digit);
  return BoardSnapshot::Of(b);
}

TEST(BoardSnapshot, KeepsEveryMemoAsWritten) {
  for (const std::string memo : {"", "1", "9", "12345678", "98765432", "5173", "23456789"}) {
    EXPECT_EQ(UnpackMemo(PackMemo(memo)), memo);
  }
}

TEST(BoardSnapshot, TellsApartBoardsThatDifferInOneField) {
  Board b;
  const BoardSnapshot empty = BoardSnapshot::Of(b);
  b.SetMemo(7, "12");
  const BoardSnapshot memo = BoardSnapshot::Of(b);
  EXPECT_NE(memo, empty);
  b.SetMemo(7, "21");
  EXPECT_NE(BoardSnapshot::Of(b), memo);  // the order of a memo is kept
  // Clearing the memo has to bring back equality with the very first snapshot, so nothing of the
  // earlier memos may linger in it.
  b.SetMemo(7, "");
  EXPECT_EQ(BoardSnapshot::Of(b), empty);
  b.SetMemoEnabled(7, false);
  EXPECT_NE(BoardSnapshot::Of(b), empty);
  // The memo is switched back on first, so that the colour is the only difference left for the
  // last check.
  b.SetMemoEnabled(7, true);
  b.SetDigitColour(7, 0x0000FFu);
  EXPECT_NE(BoardSnapshot::Of(b), empty);
}

TEST(UndoHistory, UndoAndRedoWalkTheMovesBothWays) {
  UndoHistory h;
  const BoardSnapshot s0 = WithDigit(0, 0), s1 = WithDigit(0, 1), s2 = WithDigit(0, 2);
  EXPECT_FALSE(h.Undo(s0));  // nothing to undo
  EXPECT_FALSE(h.Redo(s0));
  // Record takes the board as it was before the move; the board after it is handed over later, as
  // the argument of Undo.
  h.Record(s0);  // s0 -> s1
  h.Record(s1);  // s1 -> s2
  EXPECT_EQ(h.Undo(s2), s1);
  EXPECT_EQ(h.Undo(s1), s0);
  EXPECT_FALSE(h.Undo(s0));
  EXPECT_EQ(h.Redo(s0), s1);
  EXPECT_EQ(h.Redo(s1), s2);
  EXPECT_FALSE(h.Redo(s2));
  EXPECT_EQ(h.Undo(s2), s1);
}

TEST(UndoHistory, ANewMoveDropsTheRedo) {
  UndoHistory h;
  const BoardSnapshot s0 = WithDigit(0, 0), s1 = WithDigit(0, 1), s3 = WithDigit(0, 3);
  h.Record(s0);
  EXPECT_EQ(h.Undo(s1), s0);
  h.Record(s0);  // s0 -> s3 instead
  EXPECT_FALSE(h.Redo(s3));
  EXPECT_EQ(h.Undo(s3), s0);
}

TEST(UndoHistory, KeepsTheLastHundredMoves) {
  UndoHistory h;
  // Every recorded board is different: moves 0 to 80 put a 1 in cells 0 to 80, and moves 81 to 129
  // put a 2 in cells 0 to 48.
  for (int m = 0; m < 130; ++m) h.Record(WithDigit(m % 81, 1 + m / 81));
  EXPECT_EQ(h.UndoDepth(), UndoHistory::kDepth);
  int undone = 0;
  BoardSnapshot now = WithDigit(0, 0), last{};
  while (auto back = h.Undo(now)) {
    last = *back;
    ++undone;
  }
  EXPECT_EQ(undone, 100);
  // With 130 moves and room for 100, the oldest one kept is move 30, which is cell 30 with digit 1
  // + 30 / 81 = 1.
  EXPECT_EQ(last, WithDigit(30, 1));  // moves 0..29 were forgotten
  EXPECT_EQ(h.RedoDepth(), 100u);
}

TEST(UndoHistory, ClearForgetsBothWays) {
  UndoHistory h;
  const BoardSnapshot s0 = WithDigit(0, 0), s1 = WithDigit(0, 1);
  h.Record(s0);
  h.Record(s1);
  // After two records and one undo there is an entry on each side, so Clear has something to drop
  // in both directions.
  ASSERT_TRUE(h.Undo(WithDigit(0, 2)));
  h.Clear();
  EXPECT_FALSE(h.Undo(s1));
  EXPECT_FALSE(h.Redo(s1));
}

}  // namespace
}  // namespace tb
