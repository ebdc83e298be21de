// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/board_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/board_ops.h"

namespace tb {

BoardText MakeBoardText(const Board& board, YieldHook& yield) {
  BoardText text;
  text.digits.reserve(kBoardLineLength);
  text.fixed.reserve(kBoardLineLength);
  for (int cell = 0; cell < kCellCount; ++cell) {
    // The cell is read after its yield, so a change an event makes to a later cell still gets into
    // the text.
    yield.Yield();
    // Gives one digit character only for values 0 to 9: 7 becomes '7', and 10 would become ':',
    // which IsBoardText refuses.
    text.digits += static_cast<char>('0' + board[cell].Digit);
    text.fixed += board[cell].Fixed ? 't' : 'f';
  }
  return text;
}

void BuildBoardText(const Board& board, AppState& state, YieldHook& yield) {
  // The text is built in a local first, so events that run during the yields still see the
  // previous DigitsText and FixedText.
  BoardText text = MakeBoardText(board, yield);
  state.DigitsText = std::move(text.digits);
  state.FixedText = std::move(text.fixed);
}

void TestBoardSaved(const Board& board, AppState& state, YieldHook& yield) {
  ScanEntries(board, state, yield);
  if (!state.EntriesFound) {
    state.BoardSaved = 1;
    return;
  }
  // MakeBoardText is used rather than BuildBoardText, which would overwrite the very lines the
  // board is to be compared with.
  const BoardText text = MakeBoardText(board, yield);
  state.BoardSaved = text.digits == state.DigitsText && text.fixed == state.FixedText ? 1 : 0;
}

std::string BoardFileContent(const AppState& state) {
  // The lengths are not checked here; the result is 81 + 2 + 81 = 164 bytes only when both lines
  // are complete.
  return state.DigitsText + "\r\n" + state.FixedText;
}

bool IsBoardText(std::string_view digits, std::string_view fixed) {
  if (digits.size() != kBoardLineLength) return false;
  if (fixed.size() != kBoardLineLength) return false;
  for (char c : digits) {
    // Works for signed and unsigned char alike: a non-ASCII byte is either negative, below '0', or
    // above '9'.
    if (c < '0' || c > '9') return false;
  }
  for (char c : fixed) {
    if (c != 't' && c != 'f') return false;
  }
  return true;
}

ApplyResult ApplyBoardText(Board& board, AppState& state, YieldHook& yield,
                           const std::function<void()>& colour_cell) {
  ApplyResult result;
  state.ErrorFlag = 0;
  for (int cell = 0; cell < kCellCount; ++cell) {
    yield.Yield();
    // A missing character is read as NUL, which fails the digit test below, so a short line stops
    // at its first absent cell.
    const char digit =
        cell < static_cast<int>(state.DigitsText.size()) ? state.DigitsText[cell] : 0;
    if (digit < '0' || digit > '9') {
      state.ErrorFlag = 1;
      result.ok = false;
      result.failed_cell = cell;
      return result;
    }
    if (digit == '0') {
      board.SetDigit(cell, 0);
    } else {
      board.SetDigit(cell, digit - '0');
      // The callback takes no arguments, so the cell and digit have to be in the state before it
      // runs.
      state.CurrentCell = static_cast<uint8_t>(cell);
      state.CurrentDigit = static_cast<uint8_t>(digit - '0');
      if (colour_cell) colour_cell();
    }
    const bool fixed =
        cell < static_cast<int>(state.FixedText.size()) && state.FixedText[cell] == 't';
    board.SetFixed(cell, fixed);
    if (fixed) {
      board.SetMemo(cell, std::string());
      board.SetMemoEnabled(cell, false);
      result.any_fixed = true;
    }
  }
  return result;
}

namespace {

// Reads up to `max_bytes` of the file. O_NONBLOCK keeps a pipe that slipped in from hanging.
bool ReadBounded(const std::string& path, uint64_t max_bytes, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.clear();
  char chunk[4096];
  bool ok = true;
  while (bytes.size() < max_bytes) {
    // For a limit of 164 the first request is 164 bytes, not 4096, and once they have arrived the
    // loop ends without another read.
    const uint64_t want = std::min<uint64_t>(sizeof chunk, max_bytes - bytes.size());
    const ssize_t got = read(fd, chunk, static_cast<std::size_t>(want));
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    // An end of file before the limit is no error; the caller gets the shorter content.
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return ok;
}

}  // namespace

LineRead ReadLinesWithCrLf(const std::string& path, uint64_t max_bytes, AppState& state,
                           YieldHook& yield, std::string& buffer) {
  buffer.clear();
  std::string bytes;
  if (!ReadBounded(path, max_bytes, bytes)) return LineRead::ReadFailure;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // With "a\nb\r\nc" the first CR is at 3, so the buffer gets "a\nb" and CR LF; the next round
    // starts at "c" and closes it with CR LF too.
    std::size_t end = bytes.find('\r', pos);
    if (end == std::string::npos) end = bytes.size();
    buffer.append(bytes, pos, end - pos);
    buffer += "\r\n";
    pos = end;
    if (pos < bytes.size()) {
      ++pos;  // the CR
      if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
    yield.Yield();
    // Tested after the last line as well, so a stop requested there gives StoppedEarly although
    // the buffer is complete.
    if (state.AbortFlag || state.IsClosing) return LineRead::StoppedEarly;
  }
  return LineRead::Done;
}

bool SplitBoardBuffer(std::string buffer, std::string& first, std::string& rest) {
  // A buffer that is just CR LF skips the trim and splits into two empty lines, whereas two such
  // pairs are trimmed to nothing and give false.
  if (buffer.size() > 2) {
    while (buffer.size() >= 2 && buffer.compare(buffer.size() - 2, 2, "\r\n") == 0) {
      buffer.resize(buffer.size() - 2);
    }
  }
  const std::string::size_type split = buffer.find("\r\n");
  if (split == std::string::npos) return false;
  first = buffer.substr(0, split);
  // Later breaks stay in `rest`: lines a, b and c give "a" and "b\r\nc", and IsBoardText then
  // refuses the CR.
  rest = buffer.substr(split + 2);
  return true;
}

}  // namespace tb
