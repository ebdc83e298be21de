// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/puzzle_text.h"

#include <algorithm>
#include <cstring>

#include "storage/board_text.h"

namespace tb {
namespace {

constexpr size_t kLineCells = 81;
constexpr size_t kRowCells = 9;

bool IsCell(char c) { return (c >= '0' && c <= '9') || c == '.'; }
uint8_t CellDigit(char c) { return c >= '1' && c <= '9' ? static_cast<uint8_t>(c - '0') : 0; }

bool AllCells(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return IsCell(c); });
}

// Where the line that begins `bytes` ends: its first CR or LF, or npos.
size_t LineEnd(std::string_view bytes) {
  const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
  const size_t before = lf == nullptr ? bytes.size() : static_cast<const char*>(lf) - bytes.data();
  const void* cr = std::memchr(bytes.data(), '\r', before);
  if (cr != nullptr) return static_cast<const char*>(cr) - bytes.data();
  return lf == nullptr ? std::string_view::npos : before;
}

}  // namespace

void PuzzleReader::Feed(std::string_view bytes, std::vector<PuzzleRead>& out) {
  // A line at a time rather than a byte at a time: the tool reads its whole input here.
  while (!bytes.empty()) {
    if (after_cr_) {
      after_cr_ = false;
      if (bytes.front() == '\n') {  // the second half of CR LF
        bytes.remove_prefix(1);
        continue;
      }
    }
    const size_t end = LineEnd(bytes);
    const std::string_view part = bytes.substr(0, end);
    if (kept_.size() < kKept) kept_.append(part.substr(0, kKept - kept_.size()));
    size_t last = part.size();
    while (last > 0 && (part[last - 1] == ' ' || part[last - 1] == '\t')) --last;
    if (last > 0) trimmed_ = length_ + last;
    length_ += part.size();
    if (end == std::string_view::npos) return;
    after_cr_ = bytes[end] == '\r';
    EndLine(out);
    bytes.remove_prefix(end + 1);
  }
}

void PuzzleReader::End(std::vector<PuzzleRead>& out) {
  if (length_ > 0) EndLine(out);
  FlushHeld(out);
  if (grid_rows_ > 0) FailGrid(out, grid_line_, "");
  after_cr_ = false;
  skip_rows_ = 0;
}

void PuzzleReader::EndLine(std::vector<PuzzleRead>& out) {
  ++line_;
  Take(out);
  kept_.clear();
  length_ = trimmed_ = 0;
}

void PuzzleReader::FlushHeld(std::vector<PuzzleRead>& out) {
  if (!held_) return;
  out.push_back(held_read_);
  held_ = false;
}

// The grid being read breaks off: reported at `line` (the grid's first line when `reason` is
// empty).
void PuzzleReader::FailGrid(std::vector<PuzzleRead>& out, long line, const std::string& reason) {
  PuzzleRead fault;
  fault.line = line;
  fault.reason = reason.empty() ? "the grid that begins here has " + std::to_string(grid_rows_) +
                                      " rows, not 9"
                                : reason;
  out.push_back(fault);
  grid_rows_ = 0;
}

void PuzzleReader::Take(std::vector<PuzzleRead>& out) {
  // A text saved by an editor that marks UTF-8 may begin with the byte order mark.
  if (line_ == 1 && std::string_view(kept_).starts_with("\xEF\xBB\xBF")) {
    kept_.erase(0, 3);
    length_ -= 3;
    trimmed_ = trimmed_ > 3 ? trimmed_ - 3 : 0;
  }
  const std::string_view text(kept_);
  if (trimmed_ == 0 || text[0] == '#') {
    FlushHeld(out);  // a board text's two lines follow each other directly
    return;
  }
  const bool grid_row = trimmed_ == kRowCells && AllCells(text.substr(0, kRowCells));
  if (!grid_row) skip_rows_ = 0;
  if (grid_row) {
    FlushHeld(out);
    if (skip_rows_ > 0) {
      --skip_rows_;
      return;
    }
    if (grid_rows_ == 0) grid_line_ = line_;
    for (size_t k = 0; k < kRowCells; ++k) grid_[kRowCells * grid_rows_ + k] = CellDigit(text[k]);
    if (++grid_rows_ == 9) {
      PuzzleRead read;
      read.ok = true;
      read.givens = grid_;
      read.line = grid_line_;
      out.push_back(read);
      grid_rows_ = 0;
    }
    return;
  }
  const bool whole_line = length_ == kLineCells;
  if (whole_line &&
      std::all_of(text.begin(), text.end(), [](char c) { return c == 't' || c == 'f'; })) {
    if (held_ && held_board_text_ && IsBoardText(held_digits_, text)) {
      for (size_t i = 0; i < kLineCells; ++i) {
        if (text[i] != 't') held_read_.givens[i] = 0;
      }
      FlushHeld(out);
      return;
    }
    FlushHeld(out);
    if (grid_rows_ > 0) FailGrid(out, grid_line_, "");
    out.push_back({false, {}, line_, "fixed marks with no digits line just before them"});
    return;
  }
  if (grid_rows_ > 0) {
    // A line that belongs to no form breaks the grid; its remaining rows are skipped with it.
    FlushHeld(out);
    const bool puzzle_line = length_ >= kLineCells && AllCells(text.substr(0, kLineCells));
    if (!puzzle_line) {
      skip_rows_ = 9 - grid_rows_ - 1;
      FailGrid(out, line_,
               "row " + std::to_string(grid_rows_ + 1) +
                   " of the grid is not 9 cells of '1' to '9', '0' or '.'");
      return;
    }
    FailGrid(out, grid_line_, "");
  }
  FlushHeld(out);
  if (length_ >= kLineCells && AllCells(text.substr(0, kLineCells))) {
    held_ = true;
    held_read_ = {true, {}, line_, {}};
    for (size_t i = 0; i < kLineCells; ++i) held_read_.givens[i] = CellDigit(text[i]);
    held_digits_ = std::string(text.substr(0, kLineCells));
    held_board_text_ = whole_line && held_digits_.find('.') == std::string::npos;
    return;
  }
  out.push_back({false,
                 {},
                 line_,
                 "not a puzzle: a puzzle line begins with 81 cells of '1' to '9', '0' or '.' "
                 "(empty), a grid row is 9 of them"});
}

std::vector<PuzzleRead> ReadPuzzleText(std::string_view text) {
  std::vector<PuzzleRead> out;
  PuzzleReader reader;
  reader.Feed(text, out);
  reader.End(out);
  return out;
}

size_t RestartPoint(std::string_view bytes, size_t window) {
  if (bytes.size() <= kLineCells) return std::string_view::npos;
  const size_t lowest = std::max<size_t>(bytes.size() - std::min(window, bytes.size()), 1);
  // No cell is a line end, so a CR found here is never the first half of a CR LF.
  for (size_t at = bytes.size() - kLineCells; at >= lowest; --at) {
    const char before = bytes[at - 1];
    if ((before == '\n' || before == '\r') && AllCells(bytes.substr(at, kLineCells))) return at;
  }
  return std::string_view::npos;
}

}  // namespace tb
