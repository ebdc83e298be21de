// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The board text: the one textual form of a board, in AppState (DigitsText/FixedText), in puzzle
// files and in the quick-save file.
//   digits line: 81 characters in cell order, "1".."9" the cell's digit, "0" an empty cell;
//   fixed line:  81 characters in cell order, "t" a fixed cell (a given), "f" not fixed.
// On disk: digits line, CR LF, fixed line, no final line break: 164 bytes in all.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/app_state.h"
#include "core/board.h"
#include "core/hooks.h"

namespace tb {

inline constexpr int kBoardLineLength = 81;
inline constexpr uint64_t kBoardFileLength = 164;

struct BoardText {
  std::string digits, fixed;
};

// The board's text; memos, colours and the time are not part of it. Lets pending events run once
// per cell.
BoardText MakeBoardText(const Board& board, YieldHook& yield);

// DigitsText and FixedText from the board (MakeBoardText).
void BuildBoardText(const Board& board, AppState& state, YieldHook& yield);

// BoardSaved: the board is empty, or its text is the one last saved or opened (DigitsText and
// FixedText).
void TestBoardSaved(const Board& board, AppState& state, YieldHook& yield);

// DigitsText, CR LF, FixedText: what a board file holds.
std::string BoardFileContent(const AppState& state);

// The format test of a read board text, in this order: both lines exactly 81 characters, every
// digit character one of "0123456789", every fixed character exactly "t" or "f" (lower case).
// Any byte (non-ASCII included) may be handed in; a failing text is simply false.
bool IsBoardText(std::string_view digits, std::string_view fixed);

struct ApplyResult {
  bool ok = true;          // false: DigitsText held a non-digit or was too short
  int failed_cell = -1;    // the first cell not applied when !ok; cells before it were applied
  bool any_fixed = false;  // some applied cell was made fixed
};

// Puts DigitsText and FixedText onto the board, cell by cell (letting pending events run once per
// cell). Clears ErrorFlag first; sets it on failure.
//   digit "1".."9": the cell gets that digit, CurrentCell/CurrentDigit are set to the cell and the
//     digit, then `colour_cell` runs (the window's ColourCell; may be empty);
//   digit "0": the cell becomes empty;
//   anything else, or DigitsText shorter than the cell: failure at that cell, which is left as it
//     was, and the loop stops;
//   fixed exactly "t": the cell is fixed, its memo emptied and its memo strip disabled, as fixing
//     does; anything else (a missing character too): not fixed, memo kept.
// The window side stays with the caller: the fix command's caption ("固定解除(&E)" when any_fixed,
// else "固定(&E)", only when ok), the frame lines raised on both ways out, and no message here.
ApplyResult ApplyBoardText(Board& board, AppState& state, YieldHook& yield,
                           const std::function<void()>& colour_cell);

enum class LineRead : uint8_t {
  Done,          // the whole file is in the buffer
  StoppedEarly,  // AbortFlag or IsClosing was set at a yield; the buffer holds what was read
  ReadFailure,   // the file could not be opened or read
};

// Reads the file at `path` line by line into `buffer` (cleared first), each line followed by
// CR LF. A line ends at CR or at CR LF; a lone LF is part of the line. Lets pending events run
// after each line and stops when AbortFlag or IsClosing is set then. Reads at most `max_bytes`
// bytes, so a file that grew after its length was tested is not pulled into memory.
LineRead ReadLinesWithCrLf(const std::string& path, uint64_t max_bytes, AppState& state,
                           YieldHook& yield, std::string& buffer);

// Trims and splits a buffer from ReadLinesWithCrLf: when it is longer than 2 characters, CR LF
// pairs are removed from its end while it ends in one; then `first` gets everything before the
// first CR LF and `rest` everything after it. False (both untouched) when no CR LF is left.
bool SplitBoardBuffer(std::string buffer, std::string& first, std::string& rest);

}  // namespace tb
