// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puzzles in the text forms puzzle makers exchange them in, read line by line:
//   - one puzzle a line: 81 cells, "1".."9" a given, "0" or "." empty; the rest of the line is
//     not looked at;
//   - a grid of 9 rows of 9 such cells (the .sdk form); blank lines and comments may stand
//     between its rows;
//   - the program's own board text: a digits line of 81 "0".."9" followed by a fixed line of 81
//     "t" or "f"; the fixed cells are the givens, the other digits are dropped.
// Blank lines, and lines that begin with "#", are skipped. Lines end at LF, CR LF or CR; a
// UTF-8 byte order mark at the start of the text is skipped. Any other line is no puzzle: it is
// reported with its number, and the lines after it are read on.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"

namespace tb {

struct PuzzleRead {
  bool ok = false;  // a puzzle; else a line that is none
  Grid givens{};
  long line = 0;       // the line the puzzle begins on, or the line at fault (counted from 1)
  std::string reason;  // why a line is no puzzle
};

class PuzzleReader {
 public:
  // The next bytes of the text; what they complete goes to `out`.
  void Feed(std::string_view bytes, std::vector<PuzzleRead>& out);
  // The end of the text: what is still pending goes to `out`.
  void End(std::vector<PuzzleRead>& out);
  // The lines ended so far: the reads' line numbers count from here on.
  long lines() const { return line_; }

 private:
  void EndLine(std::vector<PuzzleRead>& out);
  void Take(std::vector<PuzzleRead>& out);
  void FlushHeld(std::vector<PuzzleRead>& out);
  void FailGrid(std::vector<PuzzleRead>& out, long line, const std::string& reason);

  // The line being read: its first bytes (all that any form looks at) and its length without
  // the blanks at its end.
  static constexpr size_t kKept = 96;
  std::string kept_;
  size_t length_ = 0;   // bytes so far
  size_t trimmed_ = 0;  // up to and with the last byte that is no blank
  bool after_cr_ = false;
  long line_ = 0;  // lines ended so far

  // A one-line puzzle, held until the next line says whether fixed marks follow it.
  bool held_ = false;
  bool held_board_text_ = false;  // its line is a digits line of a board text
  PuzzleRead held_read_;
  std::string held_digits_;

  // The grid being read.
  int grid_rows_ = 0;
  long grid_line_ = 0;
  Grid grid_{};
  int skip_rows_ = 0;  // rows left of a grid that broke off
};

// All the puzzles and faults of a whole text.
std::vector<PuzzleRead> ReadPuzzleText(std::string_view text);

// Where a piece of a text may be cut so that its two sides can be read apart: the start of the
// last line that begins with 81 cells and lies whole in `bytes`, looked for only in their last
// `window` bytes; npos when there is none (nor at 0). Such a line is a puzzle whatever came
// before it, and what it would end (a grid cut short, a line held for its fixed marks) is what
// End gives, in the same order: so a reader ended before it and a new one started at it, its
// lines counted on from the first's, read what one reader of the whole text reads.
size_t RestartPoint(std::string_view bytes, size_t window);

}  // namespace tb
