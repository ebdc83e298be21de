// SPDX-License-Identifier: GPL-3.0-or-later
// Hole digging: dig attempts from a fresh copy of the solution until the acceptance screens pass,
// then the refill passes. Sort keys (count, number) are held as count * 16 + number, which sorts
// like the two-digit texts they stand for.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "generator/attempts.h"
#include "generator/engine.h"
#include "generator/generator.h"

namespace tb {
namespace {

using engine::kSilentYield;
using engine::Stopped;

constexpr int BoxTopLeftCell(int box) { return 27 * (box / 3) + 3 * (box % 3); }

// Position 1..9 of a box, row by row, and the row and column of each cell, as tables.
struct CellTables {
  uint8_t position_cell[9][10];
  uint8_t row[81], column[81];
};
inline constexpr CellTables kCells = [] {
  CellTables t{};
  for (int b = 0; b < 9; ++b) {
    for (int p = 1; p <= 9; ++p) {
      t.position_cell[b][p] =
          static_cast<uint8_t>(BoxTopLeftCell(b) + 9 * ((p - 1) / 3) + (p - 1) % 3);
    }
  }
  for (int i = 0; i < 81; ++i) {
    t.row[i] = static_cast<uint8_t>(i / 9);
    t.column[i] = static_cast<uint8_t>(i % 9);
  }
  return t;
}();

inline int PositionCell(int box, int position) { return kCells.position_cell[box][position]; }

// A set of cells, bit i = cell i.
struct CellSet {
  uint64_t low;   // cells 0..63
  uint32_t high;  // cells 64..80

  // The cells in ascending order; returns how many.
  int List(uint8_t* out) const {
    int m = 0;
    for (uint64_t bits = low; bits != 0; bits &= bits - 1)
      out[m++] = static_cast<uint8_t>(__builtin_ctzll(bits));
    for (uint32_t bits = high; bits != 0; bits &= bits - 1)
      out[m++] = static_cast<uint8_t>(64 + __builtin_ctz(bits));
    return m;
  }
};

// The cells where p holds `value` and, when `other` is given, other holds `other_value` too.
inline CellSet Matching(const uint8_t* p, uint8_t value, const uint8_t* other = nullptr,
                        uint8_t other_value = 0) {
  CellSet set{0, 0};
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi8(static_cast<char>(value));
  const __m128i w = _mm_set1_epi8(static_cast<char>(other_value));
  uint32_t chunk[5];
  for (int c = 0; c < 5; ++c) {
    __m128i hit = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * c)), v);
    if (other != nullptr) {
      hit = _mm_and_si128(
          hit,
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(other + 16 * c)), w));
    }
    chunk[c] = static_cast<uint32_t>(_mm_movemask_epi8(hit));
  }
  set.low = chunk[0] | static_cast<uint64_t>(chunk[1]) << 16 |
            static_cast<uint64_t>(chunk[2]) << 32 | static_cast<uint64_t>(chunk[3]) << 48;
  set.high = chunk[4];
  const int start = 80;
#else
  const int start = 0;
#endif
  for (int i = start; i < 81; ++i) {
    if (p[i] == value && (other == nullptr || other[i] == other_value)) {
      if (i < 64) {
        set.low |= uint64_t{1} << i;
      } else {
        set.high |= 1u << (i - 64);
      }
    }
  }
  return set;
}

// Cells as the bits of one 128-bit word, bit i = cell i.
using CellBits = unsigned __int128;

// The cells of three positions in a row of a box: [box][row of the box][positions as bits].
inline constexpr auto kBoxRowCells = [] {
  std::array<std::array<std::array<CellBits, 8>, 3>, 9> t{};
  for (int b = 0; b < 9; ++b) {
    for (int k = 0; k < 3; ++k) {
      for (int m = 0; m < 8; ++m) {
        for (int j = 0; j < 3; ++j) {
          if ((m >> j) & 1) t[b][k][m] |= CellBits{1} << (BoxTopLeftCell(b) + 9 * k + j);
        }
      }
    }
  }
  return t;
}();

// The nine bits of a row spread one to a nibble, so that adding the rows of a grid counts its
// columns: nibble c holds column c.
inline constexpr auto kNibbles = [] {
  std::array<uint64_t, 512> t{};
  for (int m = 0; m < 512; ++m) {
    for (int c = 0; c < 9; ++c) t[m] |= static_cast<uint64_t>((m >> c) & 1) << (4 * c);
  }
  return t;
}();

// How many bits a set of up to nine rows has.
inline constexpr std::array<uint8_t, 512> kBitCount = [] {
  std::array<uint8_t, 512> t{};
  for (int m = 1; m < 512; ++m) t[m] = static_cast<uint8_t>(t[m >> 1] + (m & 1));
  return t;
}();

// Sorts nine different keys ascending in place. Keys of counts up to 11 go through a bit set,
// which needs no comparisons that could go either way.
inline void SortKeys(int* keys) {
  int largest = 0;
  for (int i = 0; i < 9; ++i) largest = std::max(largest, keys[i]);
  if (largest < 192) {
    uint64_t bits[3] = {};
    for (int i = 0; i < 9; ++i) bits[keys[i] >> 6] |= uint64_t{1} << (keys[i] & 63);
    int n = 0;
    for (int w = 0; w < 3; ++w) {
      for (uint64_t b = bits[w]; b != 0; b &= b - 1) keys[n++] = 64 * w + __builtin_ctzll(b);
    }
    return;
  }
  for (int i = 1; i < 9; ++i) {
    const int key = keys[i];
    int j = i;
    for (; j > 0 && keys[j - 1] > key; --j) keys[j] = keys[j - 1];
    keys[j] = key;
  }
}

template <class Random, class Yield>
class Digger {
 public:
  Digger(AppState& state, Random& random, Yield& yield)
      : s_(state), random_(random), yield_(yield), solution_(state.SolutionGrid.data()) {
    if constexpr (kLocal) {
      std::memcpy(local_, state.ProblemGrid.data(), sizeof local_);
      p_ = local_;
    } else {
      p_ = state.ProblemGrid.data();
    }
    IndexSolution();
  }

  // Without yields nobody can look at ProblemGrid before the pass is over: the pass works on a
  // copy of its own, written back here.
  void Publish() {
    if constexpr (kLocal) std::memcpy(s_.ProblemGrid.data(), local_, sizeof local_);
  }

  static constexpr bool kLocal = kSilentYield<Yield>;
  // The copy's own byte type keeps the compiler from assuming that a store to a cell may change
  // any other object, which unsigned char would.
  enum class Digit : uint8_t {};
  using Cell = std::conditional_t<kLocal, Digit, uint8_t>;
  int At(int cell) const { return static_cast<int>(p_[cell]); }
  void Put(int cell, int digit) { p_[cell] = static_cast<Cell>(digit); }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(p_); }

  // Takes the tallies from ProblemGrid as it stands.
  void Recount() {
    std::memset(digit_givens_, 0, sizeof digit_givens_);
    std::memset(row_givens_, 0, sizeof row_givens_);
    std::memset(column_givens_, 0, sizeof column_givens_);
    consistent_ = true;
    for (int i = 0; i < 81; ++i) {
      const int d = At(i);
      if (d == 0) continue;
      if (d <= 9) ++digit_givens_[d];
      ++row_givens_[i / 9];
      ++column_givens_[i % 9];
      consistent_ = consistent_ && d == solution_[i];
    }
    consistent_ = consistent_ && copy_consistent_;
  }

  // Yields `count` times, stopping after the first yield that finds a stop flag set. True when
  // stopped. Without events the flags cannot change, so one test stands for all of them.
  bool YieldCells(int count) {
    if constexpr (kSilentYield<Yield>) {
      (void)count;
      return Stopped(s_);
    } else {
      for (int i = 0; i < count; ++i) {
        yield_.Yield();
        if (Stopped(s_)) return true;
      }
      return false;
    }
  }

  void CopySolution() {
    yield_.Yield();
    std::memcpy(p_, solution_, 81);
    std::memcpy(digit_givens_, copy_.digit_givens, sizeof digit_givens_);
    std::memcpy(row_givens_, copy_.row_givens, sizeof row_givens_);
    std::memcpy(column_givens_, copy_.column_givens, sizeof column_givens_);
    consistent_ = copy_consistent_;
  }

  void Empty(int cell) {
    const int d = At(cell);
    if (d == 0) return;
    Put(cell, 0);
    if (d <= 9) --digit_givens_[d];
    --row_givens_[kCells.row[cell]];
    --column_givens_[kCells.column[cell]];
  }

  void Refill(int cell) {
    const int d = solution_[cell];
    if (At(cell) != 0 || d == 0) return;
    Put(cell, d);
    if (d <= 9) ++digit_givens_[d];
    ++row_givens_[kCells.row[cell]];
    ++column_givens_[kCells.column[cell]];
  }

  // Returns true when stopped right after a position draw.
  bool DigBoxes(uint8_t min_holes, uint8_t max_holes) {
    engine::Draws<Random> draws(random_);
    if constexpr (kSilentYield<Yield>) {
      // Without events the flags cannot change, and redrawing until a free position comes up
      // uses the same draws as drawing until `holes` different positions have come up: counted
      // without a branch per draw, which the processor could not predict.
      const bool stopped = Stopped(s_);
      for (int box = 0; box < 9; ++box) {
        const int holes = draws.Between(min_holes, max_holes);
        if (holes == 0) continue;
        if (stopped) {
          draws.Below(9);
          return true;
        }
        unsigned used = 0;
        int found = 0;
        do {
          const unsigned bit = 2u << draws.Below(9);
          found += (used & bit) == 0;
          used |= bit;
        } while (found < holes);
        for (; used != 0; used &= used - 1) Empty(PositionCell(box, __builtin_ctz(used)));
      }
      return false;
    }
    for (int box = 0; box < 9; ++box) {
      unsigned used = 0;
      const int holes = draws.Between(min_holes, max_holes);
      for (int h = 0; h < holes; ++h) {
        yield_.Yield();
        int position = draws.Between(1, 9);
        while (!Stopped(s_) && (used >> position) & 1u) position = draws.Between(1, 9);
        if (Stopped(s_)) return true;
        used |= 1u << position;
        Empty(PositionCell(box, position));
      }
    }
    return false;
  }

  // The cells where ProblemGrid holds `digit` (holes = false) or the holes where the solution
  // holds it (holes = true), ascending; returns how many.
  int ListCells(int digit, bool holes, uint8_t* out) const {
    if (!consistent_) {
      const CellSet set = holes ? Matching(Bytes(), 0, solution_, static_cast<uint8_t>(digit))
                                : Matching(Bytes(), static_cast<uint8_t>(digit));
      return set.List(out);
    }
    // Every digit of a solution grid is in nine cells.
    int m = 0;
#pragma GCC unroll 9
    for (int j = 0; j < 9; ++j) {
      const int cell = cells_of_[digit][j];
      out[m] = static_cast<uint8_t>(cell);
      m += (At(cell) == 0) == holes;
    }
    return m;
  }

  void BalanceDigitCounts() {
    yield_.Yield();
    engine::Draws<Random> draws(random_);
    int keys[9];
    for (int d = 1; d <= 9; ++d) keys[d - 1] = digit_givens_[d] * 16 + d;
    SortKeys(keys);
    uint8_t list[81];

    // Thin the six most frequent digits, most frequent first.
    for (int k = 0; k < 6; ++k) {
      const int digit = keys[8 - k] & 15;
      if (YieldCells(81)) return Abandon();
      const int m = ListCells(digit, false, list);
      const int times = m >= 5 && m <= 9 ? m - 4 : 0;  // 9 -> 5 ... 5 -> 1
      for (int n = 0; n < times; ++n) Empty(list[draws.Below(m)]);
    }
    // Put back holes of the six rarest, rarest first.
    for (int k = 0; k < 6; ++k) {
      const int digit = keys[k] & 15;
      if (YieldCells(81)) return Abandon();
      const int m = ListCells(digit, true, list);
      const int times = m >= 1 && m <= 4 ? 5 - m : 0;  // 1 -> 4 ... 4 -> 1
      for (int n = 0; n < times; ++n) Refill(list[draws.Below(m)]);
    }
    s_.DigitBalanceFailed = 0;
    for (int d = 1; d <= 9; ++d) {
      if (digit_givens_[d] > 5 || digit_givens_[d] < 3) s_.DigitBalanceFailed = 1;
    }
  }

  // The balance's draws on the tallies `count` (given per digit, nine cells each), which it
  // leaves as they end: the rows of each digit's list that the six thinnings and the six top-ups
  // hit. True when some digit ends with fewer than 3 or more than 5 givens.
  static bool BalanceVerdict(const int* keys, int* count, unsigned* thin_rows, unsigned* top_rows,
                             engine::Draws<Random>& draws) {
    for (int k = 0; k < 6; ++k) {
      const int digit = keys[8 - k] & 15;
      const int m = count[digit];
      const int times = m >= 5 && m <= 9 ? m - 4 : 0;
      unsigned rows = 0;
      for (int n = 0; n < times; ++n) rows |= 1u << draws.Below(m);
      thin_rows[k] = rows;
      count[digit] -= kBitCount[rows];
    }
    for (int k = 0; k < 6; ++k) {
      const int digit = keys[k] & 15;
      const int m = 9 - count[digit];  // its holes
      const int times = m >= 1 && m <= 4 ? 5 - m : 0;
      unsigned rows = 0;
      for (int n = 0; n < times; ++n) rows |= 1u << draws.Below(m);
      top_rows[k] = rows;
      count[digit] += kBitCount[rows];
    }
    int failed = 0;
    for (int d = 1; d <= 9; ++d) failed |= count[d] > 5 || count[d] < 3;
    return failed != 0;
  }

  // A balance cut short by a stop flag leaves an unfinished attempt: it is not accepted.
  void Abandon() { s_.DigitBalanceFailed = 1; }

  void CheckLineLimits() {
    s_.DigAccepted = 0;
    const int level = s_.Difficulty;
    if (level <= 2) {
      s_.DigAccepted = 1;
      return;
    }
    const int limit = level <= 4 ? 8 : level <= 6 ? 7 : 6;  // a line fails at this many givens
    for (int line = 0; line < 18; ++line) {
      if (line > 0) yield_.Yield();
      if ((line < 9 ? row_givens_[line] : column_givens_[line - 9]) >= limit) return;
    }
    s_.DigAccepted = 1;
  }

  void CheckDigitMinimum() {
    yield_.Yield();
    s_.DigAccepted = 1;
    for (int d = 1; d <= 9; ++d) {
      if (digit_givens_[d] <= 3) s_.DigAccepted = 0;
    }
  }

  // Box keys: the count of each box (givens or holes) and the box number 1..9, sorted.
  void SortedBoxes(bool count_holes, int* boxes) const {
    int keys[9];
    for (int b = 0; b < 9; ++b) {
      int n = 0;
      for (int position = 1; position <= 9; ++position) {
        n += (At(PositionCell(b, position)) == 0) == count_holes;
      }
      keys[b] = n * 16 + (b + 1);
    }
    SortKeys(keys);
    for (int i = 0; i < 9; ++i) boxes[i] = (keys[i] & 15) - 1;
  }

  void RefillOnePerBox() {
    if (s_.Difficulty < 5) return;
    yield_.Yield();
    engine::Draws<Random> draws(random_);
    int boxes[9];
    SortedBoxes(false, boxes);
    for (int b : boxes) {
      bool has_hole = false;
      for (int position = 1; position <= 9; ++position)
        has_hole |= At(PositionCell(b, position)) == 0;
      if (!has_hole) continue;
      for (;;) {
        yield_.Yield();
        if (Stopped(s_)) return;
        const int cell = PositionCell(b, draws.Between(1, 9));
        if (At(cell) == 0) {
          Refill(cell);
          break;
        }
      }
    }
  }

  void RefillIncompleteBandsAndStacks() {
    engine::Draws<Random> draws(random_);
    unsigned band[3] = {}, stack[3] = {};
    for (int i = 0; i < 81; ++i) {
      yield_.Yield();
      if (Stopped(s_)) return;
      if (At(i) != 0) {
        band[i / 27] |= 1u << At(i);
        stack[(i % 9) / 3] |= 1u << At(i);
      }
    }
    constexpr unsigned kAll = 0x3FE;
    for (int b = 0; b < 3; ++b) {
      if ((band[b] & kAll) == kAll) continue;
      for (;;) {
        yield_.Yield();
        if (Stopped(s_)) return;
        const int cell = draws.Between(27 * b, 27 * b + 26);
        if (At(cell) == 0) {
          Refill(cell);
          break;
        }
      }
    }
    for (int st = 0; st < 3; ++st) {
      if ((stack[st] & kAll) == kAll) continue;
      for (;;) {
        yield_.Yield();
        if (Stopped(s_)) return;
        const int box = st + 3 * (draws.Between(1, 3) - 1);
        const int cell = PositionCell(box, draws.Between(1, 9));
        if (At(cell) == 0) {
          Refill(cell);
          break;
        }
      }
    }
    if (s_.Difficulty == 5 || s_.Difficulty == 6) {
      for (;;) {
        yield_.Yield();
        if (Stopped(s_)) return;
        const int cell = draws.Between(0, 80);
        if (At(cell) == 0) {
          Refill(cell);
          break;
        }
      }
    }
  }

  void RefillBoxesInTurn() {
    const int target = s_.Difficulty == 5 ? 8 : s_.Difficulty == 6 ? 6 : s_.Difficulty == 7 ? 4 : 0;
    if (target == 0) return;
    if (YieldCells(81)) return;
    engine::Draws<Random> draws(random_);
    int boxes[9];
    SortedBoxes(true, boxes);
    int refills = 0;
    for (int row = 0; refills < target && !Stopped(s_); row = (row + 1) % 9) {
      yield_.Yield();
      const int cell = PositionCell(boxes[row], draws.Between(1, 9));
      if (At(cell) == 0) {
        Refill(cell);
        ++refills;
      }
    }
  }

  // Whether a run can dig attempts as sets: no event can run between the draws, and the
  // solution is a grid with nine cells of every digit.
  bool CanDigAsSets() const {
    if constexpr (!kSilentYield<Yield>) {
      return false;
    } else {
      return copy_consistent_ && s_.Difficulty >= 5 && s_.MinHolesPerBox <= s_.MaxHolesPerBox &&
             s_.MaxHolesPerBox <= 9 && !Stopped(s_);
    }
  }

  // Whether every row and column of the grid holds at least `fewest` (1..8) of the holes.
  static bool EveryLineHasHoles(CellBits holes, int fewest) {
    constexpr uint64_t kOnes = 0x111111111, kHighs = 0x888888888;
    uint64_t columns = 0;
    bool rows = true;
    for (int r = 0; r < 9; ++r) {
      const unsigned row = static_cast<unsigned>(holes >> (9 * r)) & 0x1FF;
      rows = rows && kBitCount[row] >= fewest;
      columns += kNibbles[row];
    }
    // A nibble of 0..9 reaches 8 by adding 8 - fewest exactly when it holds fewest or more.
    return rows && ((columns + (8 - fewest) * kOnes) & kHighs) == kHighs;
  }

  // The attempt loop when no event can run between the draws, so that an attempt the balance
  // rejects leaves nothing behind but the draws it used. Each attempt is dug as a set of holes
  // with the givens of each digit tallied in four bits apiece, balanced and screened on those,
  // and written to the grid only where someone can see it: for a progress step that may look,
  // and at the end. The draws are the loop's own, in the same order.
  // With a sink, every attempt (those the balance rejects too) is told to it instead, the loop
  // goes on past an accepted one while the sink says so, and there is no progress step.
  void DigAsSets(ProgressHook& progress, AttemptSink* sink = nullptr) {
    const bool watched = sink == nullptr && dynamic_cast<NoProgress*>(&progress) == nullptr;
    // The tallies of a box's positions (1..5 and 6..9, as bits) and of a full grid.
    uint64_t tally_low[9][32], tally_high[9][16];
    for (int b = 0; b < 9; ++b) {
      tally_low[b][0] = tally_high[b][0] = 0;
      for (int m = 1; m < 32; ++m) {
        tally_low[b][m] = tally_low[b][m & (m - 1)] +
                          (uint64_t{1} << (4 * solution_[PositionCell(b, 1 + __builtin_ctz(m))]));
      }
      for (int m = 1; m < 16; ++m) {
        tally_high[b][m] = tally_high[b][m & (m - 1)] +
                           (uint64_t{1} << (4 * solution_[PositionCell(b, 6 + __builtin_ctz(m))]));
      }
    }
    uint64_t full = 0;
    for (int d = 1; d <= 9; ++d) full += uint64_t{9} << (4 * d);
    const int level = s_.Difficulty;
    const int fewest_holes = 9 - (level <= 6 ? 7 : 6) + 1;  // in every row and column
    int16_t tick = 0;
    uint8_t step = 0;
    CellBits holes;
    bool accepted = false;
    {
      engine::Draws<Random> draws(random_);
      for (;;) {
        uint64_t start = 0;
        if constexpr (kPositioned) {
          if (sink != nullptr) start = draws.Position();
        }
        // Tells the sink of the attempt; false ends the loop.
        auto told = [&](bool passed) {
          if constexpr (kPositioned) {
            return sink->Next(start, draws.Position(), passed);
          } else {
            return true;
          }
        };
        uint64_t tally = full;
        holes = 0;
        for (int box = 0; box < 9; ++box) {
          const int n = draws.Between(s_.MinHolesPerBox, s_.MaxHolesPerBox);
          unsigned used = 0;
          for (int found = 0; found < n;) {
            const unsigned bit = 1u << draws.Below(9);
            found += (used & bit) == 0;
            used |= bit;
          }
          tally -= tally_low[box][used & 31] + tally_high[box][used >> 5];
          holes |= kBoxRowCells[box][0][used & 7] | kBoxRowCells[box][1][(used >> 3) & 7] |
                   kBoxRowCells[box][2][used >> 6];
        }
        int count[10], keys[9];
        for (int d = 1; d <= 9; ++d) {
          count[d] = static_cast<int>((tally >> (4 * d)) & 15);
          keys[d - 1] = count[d] * 16 + d;
        }
        SortKeys(keys);
        unsigned thin_rows[6], top_rows[6];
        if (BalanceVerdict(keys, count, thin_rows, top_rows, draws)) {
          if (sink != nullptr && !told(false)) break;
          continue;
        }
        // Each digit's picks index its list as it was before the first of them.
        auto list_cells = [&](int digit, bool of_holes, uint8_t* list) {
          int m = 0;
          for (int j = 0; j < 9; ++j) {
            const int cell = cells_of_[digit][j];
            list[m] = static_cast<uint8_t>(cell);
            m += static_cast<int>((holes >> cell) & 1) == static_cast<int>(of_holes);
          }
        };
        uint8_t list[9];
        for (int k = 0; k < 6; ++k) {
          if (thin_rows[k] == 0) continue;
          list_cells(keys[8 - k] & 15, false, list);
          for (unsigned rows = thin_rows[k]; rows != 0; rows &= rows - 1)
            holes |= CellBits{1} << list[__builtin_ctz(rows)];
        }
        for (int k = 0; k < 6; ++k) {
          if (top_rows[k] == 0) continue;
          list_cells(keys[k] & 15, true, list);
          for (unsigned rows = top_rows[k]; rows != 0; rows &= rows - 1)
            holes &= ~(CellBits{1} << list[__builtin_ctz(rows)]);
        }
        accepted = EveryLineHasHoles(holes, fewest_holes);
        for (int d = 1; d <= 9; ++d) accepted = accepted && count[d] > 3;
        if (sink != nullptr) {
          if (!told(accepted)) break;
          continue;
        }
        if (watched) WriteAttempt(holes, accepted);
        progress.ProgressTick(tick, step, 100, 150);
        // Only the progress step can raise a stop flag here.
        if (accepted || Stopped(s_)) break;
      }
    }
    if (!watched) WriteAttempt(holes, accepted);  // a watched run wrote it for its last step
  }

  // The solution without the holes, as the grid and the verdict flags of a balanced attempt.
  void WriteAttempt(CellBits holes, bool accepted) {
    std::memcpy(p_, solution_, 81);
    for (int i = 0; i < 81; ++i) {
      if ((holes >> i) & 1) Put(i, 0);
    }
    Recount();
    Publish();
    s_.DigitBalanceFailed = 0;
    s_.DigAccepted = accepted ? 1 : 0;
  }

  // Whether the attempts can be told to a sink: dug as sets from the buffered stream.
  static constexpr bool kPositioned = std::is_same_v<Random, BufferedMt19937>;

  // The attempt loop alone, each attempt told to the sink; false, doing nothing, when the
  // attempts cannot be dug as sets.
  bool DigAttempts(AttemptSink& sink) {
    if (!CanDigAsSets()) return false;
    NoProgress progress;
    DigAsSets(progress, &sink);
    return true;
  }

  DigOutcome Run(ProgressHook& progress) {
    yield_.Yield();
    if (CanDigAsSets()) {
      DigAsSets(progress);
    } else {
      int16_t tick = 0;
      uint8_t step = 0;
      do {
        CopySolution();
        if (DigBoxes(s_.MinHolesPerBox, s_.MaxHolesPerBox)) {
          Publish();
          return DigOutcome::StoppedInDigging;
        }
        if (s_.Difficulty < 5) {
          s_.DigitBalanceFailed = 0;
        } else {
          BalanceDigitCounts();
        }
        if (s_.DigitBalanceFailed != 0) {
          s_.DigAccepted = 0;
          continue;
        }
        CheckLineLimits();
        if (s_.DigAccepted == 1) CheckDigitMinimum();
        Publish();
        progress.ProgressTick(tick, step, 100, 150);
      } while (s_.DigAccepted != 1 && !Stopped(s_));
    }

    if (!Stopped(s_) && s_.DigAccepted == 1) {
      RefillOnePerBox();
      RefillIncompleteBandsAndStacks();
    }
    RefillBoxesInTurn();
    Publish();
    return DigOutcome::LoopEnded;
  }

 private:
  // The cells of each digit in the solution, ascending, and the tallies of a fresh copy.
  void IndexSolution() {
    std::memset(cells_of_count_, 0, sizeof cells_of_count_);
    std::memset(&copy_, 0, sizeof copy_);
    for (int i = 0; i < 81; ++i) {
      const int d = solution_[i];
      if (d == 0) continue;
      if (d <= 9) {
        if (cells_of_count_[d] < 9) cells_of_[d][cells_of_count_[d]] = static_cast<uint8_t>(i);
        ++cells_of_count_[d];
        ++copy_.digit_givens[d];
      }
      ++copy_.row_givens[i / 9];
      ++copy_.column_givens[i % 9];
    }
    // A digit in other than nine cells is no solution grid; its cells are then found by scanning.
    copy_consistent_ = true;
    for (int d = 1; d <= 9; ++d) copy_consistent_ = copy_consistent_ && cells_of_count_[d] == 9;
  }

  AppState& s_;
  Random& random_;
  Yield& yield_;
  Cell* p_;
  Digit local_[81];
  const uint8_t* solution_;

  uint8_t cells_of_[10][9];
  int cells_of_count_[10];
  // Not int: the random stream's position is one, and these are stored to often.
  struct {
    int16_t digit_givens[10], row_givens[9], column_givens[9];
  } copy_;
  bool copy_consistent_ = true;

  int16_t digit_givens_[10] = {};
  int16_t row_givens_[9] = {};
  int16_t column_givens_[9] = {};
  bool consistent_ = false;
};

// For the checks, which draw nothing.
class NoDraws final : public RandomSource {
 public:
  double RandomUnit() override { return 0.0; }
};

template <class F>
void WithDigger(AppState& state, GeneratorHooks& hooks, F&& f) {
  engine::WithConcreteHooks(hooks, [&](auto& random, auto& yield) {
    Digger<std::remove_reference_t<decltype(random)>, std::remove_reference_t<decltype(yield)>>
        digger(state, random, yield);
    digger.Recount();
    f(digger);
    digger.Publish();
  });
}

}  // namespace

void CopySolutionToProblem(AppState& state, YieldHook& yield) {
  yield.Yield();
  state.ProblemGrid = state.SolutionGrid;
}

bool RunDigAttempts(AppState& state, BufferedMt19937& random, AttemptSink& sink) {
  NoYield yield;
  Digger<BufferedMt19937, NoYield> digger(state, random, yield);
  digger.Recount();
  return digger.DigAttempts(sink);
}

DigOutcome DigHoles(AppState& state, GeneratorHooks& hooks) {
  DigOutcome outcome = DigOutcome::LoopEnded;
  WithDigger(state, hooks, [&](auto& digger) { outcome = digger.Run(hooks.progress); });
  return outcome;
}

void BalanceDigitCounts(AppState& state, GeneratorHooks& hooks) {
  WithDigger(state, hooks, [](auto& digger) { digger.BalanceDigitCounts(); });
}

void CheckLineLimits(AppState& state, YieldHook& yield) {
  NoDraws no_draws;
  Digger<RandomSource, YieldHook> digger(state, no_draws, yield);
  digger.Recount();
  digger.CheckLineLimits();
}

void CheckDigitMinimum(AppState& state, YieldHook& yield) {
  NoDraws no_draws;
  Digger<RandomSource, YieldHook> digger(state, no_draws, yield);
  digger.Recount();
  digger.CheckDigitMinimum();
}

void RefillOnePerBox(AppState& state, GeneratorHooks& hooks) {
  WithDigger(state, hooks, [](auto& digger) { digger.RefillOnePerBox(); });
}

void RefillIncompleteBandsAndStacks(AppState& state, GeneratorHooks& hooks) {
  WithDigger(state, hooks, [](auto& digger) { digger.RefillIncompleteBandsAndStacks(); });
}

void RefillBoxesInTurn(AppState& state, GeneratorHooks& hooks) {
  WithDigger(state, hooks, [](auto& digger) { digger.RefillBoxesInTurn(); });
}

}  // namespace tb
