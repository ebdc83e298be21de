// SPDX-License-Identifier: GPL-3.0-or-later
// The puzzle-text reader on any bytes, whole, in pieces and cut at a restart point. Input: the
// text; its first byte also sets the size of the pieces it is fed in a second time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "storage/puzzle_text.h"

namespace {

bool Same(const std::vector<tb::PuzzleRead>& a, const std::vector<tb::PuzzleRead>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].ok != b[i].ok || a[i].line != b[i].line || a[i].givens != b[i].givens ||
        a[i].reason != b[i].reason) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<tb::PuzzleRead> reads = tb::ReadPuzzleText(text);

  // Fed in pieces, the same reads.
  const size_t piece = size > 0 ? 1 + data[0] % 97 : 1;
  tb::PuzzleReader reader;
  std::vector<tb::PuzzleRead> pieces;
  for (size_t at = 0; at < size; at += piece) reader.Feed(text.substr(at, piece), pieces);
  reader.End(pieces);
  TB_FUZZ_CHECK(Same(reads, pieces));

  // Cut at its last restart point, its two sides read apart, the same reads.
  const size_t cut = tb::RestartPoint(text, size);
  if (cut != std::string_view::npos) {
    TB_FUZZ_CHECK(cut >= 1 && cut + 81 <= size);
    tb::PuzzleReader first, second;
    std::vector<tb::PuzzleRead> apart, after;
    first.Feed(text.substr(0, cut), apart);
    first.End(apart);
    second.Feed(text.substr(cut), after);
    second.End(after);
    for (tb::PuzzleRead& read : after) read.line += first.lines();
    apart.insert(apart.end(), after.begin(), after.end());
    TB_FUZZ_CHECK(Same(reads, apart));
  }

  // Every read names a line of the text, in order; a fault says why.
  long lines = 0;
  for (size_t i = 0; i < size; ++i) {
    lines += text[i] == '\n' ? (i > 0 && text[i - 1] == '\r' ? 0 : 1) : text[i] == '\r' ? 1 : 0;
  }
  if (size > 0 && text.back() != '\n' && text.back() != '\r') ++lines;
  long last = 0;
  std::string again;
  for (const tb::PuzzleRead& read : reads) {
    TB_FUZZ_CHECK(read.line >= 1 && read.line <= lines);
    TB_FUZZ_CHECK(read.line >= last);
    last = read.line;
    TB_FUZZ_CHECK(read.ok == read.reason.empty());
    if (!read.ok) continue;
    for (uint8_t digit : read.givens) {
      TB_FUZZ_CHECK(digit <= 9);
      again.push_back(static_cast<char>('0' + digit));
    }
    again.push_back('\n');
  }

  // The puzzles written back one a line read as themselves.
  const std::vector<tb::PuzzleRead> back = tb::ReadPuzzleText(again);
  size_t k = 0;
  for (const tb::PuzzleRead& read : reads) {
    if (!read.ok) continue;
    TB_FUZZ_CHECK(k < back.size() && back[k].ok && back[k].givens == read.givens);
    ++k;
  }
  TB_FUZZ_CHECK(k == back.size());
  return 0;
}
