// SPDX-License-Identifier: GPL-3.0-or-later
// The complete-grid builder, included by each source that compiles it for one set of processor
// instructions (generator/solution_builder.cpp, generator/solution_builder_bmi2.cpp). Include it
// inside an anonymous namespace after all other headers, with the Isa of that source in scope:
// Isa::Count(candidates), Isa::Bit(candidates, k), the bit of the k-th candidate, and
// Isa::Extract(bits, digits), the bits at the places of three digits, packed.
//
// A box try is a chain of picks: each pick's candidates depend on the digits picked before it.
// Everything that stays the same over the tries of a box (what the finished boxes exclude, the
// sums and check digits outside the box, the finished boxes' side of each screen) is worked out
// once when the box is begun, so that a try is the chain, a few sums and table look-ups. Without
// events, a box whose lines can each hold only three digits goes further (TryLines): a try is an
// order of each line, and its screens are looked up by the orders.

enum class Outcome { kFinished, kRetry, kEndAttempt, kStop };

// A finished box's side of one screen as a table: for line pair p and digit x, the digits y that
// lie across from x in it. The later box holds a deadly rectangle with it when its own crossing
// (y, x) is in the table.
struct ScreenTable {
  uint16_t across[3][10];  // small enough to be cleared by a few stores, not a string instruction

  void Reset() { std::memset(across, 0, sizeof across); }

  void Add(const uint8_t* g, const plan::ScreenCells& c) {
#pragma GCC unroll 9
    for (int t = 0; t < 9; ++t)
      across[t / 3][g[c.a_u[t]]] |= static_cast<uint16_t>(1u << g[c.a_v[t]]);
  }

  // The later box given by its digits in fill order, and where the screen's cells are in it.
  bool Hit(const unsigned* digit, const uint8_t (&u)[9], const uint8_t (&v)[9]) const {
    unsigned hit = 0;
#pragma GCC unroll 9
    for (int t = 0; t < 9; ++t)
      hit |= static_cast<unsigned>(across[t / 3][digit[v[t]]]) >> digit[u[t]];
    return (hit & 1u) != 0;
  }
};

template <class Random, class Yield, class Isa>
class Builder {
 public:
  Builder(AppState& state, Random& random, Yield& yield, ProgressHook& progress)
      : state_(state), random_(random), yield_(yield), progress_(progress) {}

  void Run() {
    yield_.Yield();
    ClearSolutionGrid(state_, yield_);
    std::memset(g_, 0, sizeof g_);
    picked_ = state_.PickedDigit;
    int16_t tick = 0;
    uint8_t step = 0;
    for (;;) {
      const Outcome outcome = Attempt();
      if (outcome == Outcome::kStop) break;
      progress_.ProgressTick(tick, step, 1000, 1500);
      if (failed_step_ >= 0 && Stopped(state_)) FillAfterFailedPick(failed_step_, failed_from_);
      if (outcome == Outcome::kFinished && FinalTestPasses() && !Stopped(state_)) break;
      if (Stopped(state_)) break;
    }
    std::memcpy(state_.SolutionGrid.data(), g_, sizeof g_);
    state_.PickedDigit = static_cast<int16_t>(picked_);
    state_.PickFailed = pick_failed_ ? 1 : 0;
    state_.GridFault = grid_fault_ ? 1 : 0;
    state_.DeadlyFound = deadly_ ? 1 : 0;
  }

 private:
  using Draws = draws::Draws<Random>;

  // The digits of one try set so far.
  struct TryCells {
    unsigned taken = 0;      // digits set in the box so far, as bits
    unsigned digit[9] = {};  // unsigned: as table indices they need no widening
    int failed_at = -1;      // the pick without candidates, or 9 + the sum cell out of range
  };

  // What stays the same over all tries of one box within an attempt.
  struct BoxContext {
    unsigned free[9];    // digits the finished boxes leave free
    int outside_sum[9];  // per sum cell: its unit's cells outside the box
    unsigned check_outside;
    ScreenTable screens[3];  // with events: one per screen
  };

  // One attempt up to the final test. Nothing but the attempt draws meanwhile.
  [[gnu::always_inline]] Outcome Attempt() {
    std::memset(rows_, 0, sizeof rows_);
    std::memset(columns_, 0, sizeof columns_);
    pick_failed_ = false;
    failed_step_ = -1;
    Draws draws(random_);
    Outcome o = Box<0>(draws);
    if (o == Outcome::kFinished) o = Box<1>(draws);
    if (o == Outcome::kFinished) o = Box<2>(draws);
    if (o == Outcome::kFinished) o = Box<3>(draws);
    if (o == Outcome::kFinished) o = Box<4>(draws);
    if (o == Outcome::kFinished) o = Box<5>(draws);
    if (o == Outcome::kFinished) o = Box<6>(draws);
    if (o == Outcome::kFinished) o = Box<7>(draws);
    if (o == Outcome::kFinished) o = Box<8>(draws);
    return o;
  }

  // Step S of the plan: its box tried until it is finished or the attempt ends.
  template <int S>
  [[gnu::always_inline]] Outcome Box(Draws& draws) {
    constexpr const plan::Step& p = plan::kPlan[S];
    if constexpr (kSilent && plan::LinesOfThree(S)) {
      BeginLineTables<S>();
      return TryLines<S>(draws);
    }
    BoxContext box;
    Begin<S>(box);
    TryCells t;
    if constexpr (S == 0) {
      // The first box has no tests and cannot fail.
      pick_failed_ = false;
      TryBox<S>(box, t, draws);
      Finish<S>(t.digit);
      return Outcome::kFinished;
    } else {
      int tries = 0;
      for (;;) {
        yield_.Yield();
        if (p.limited && ++tries > plan::kTryLimit) return Outcome::kEndAttempt;
        pick_failed_ = false;
        const Outcome o = TryBox<S>(box, t, draws);
        if (o == Outcome::kRetry) continue;
        if (o == Outcome::kFinished) Finish<S>(t.digit);
        return o;
      }
    }
  }

  template <int S>
  [[gnu::always_inline]] void Begin(BoxContext& box) {
    constexpr const plan::Step& p = plan::kPlan[S];
    constexpr const plan::StepCells& c = plan::kStepCells[S];
#pragma GCC unroll 9
    for (int k = 0; k < 9; ++k) {
      // A sum takes no candidates, and a run's picks only its first cell's.
      if (p.kinds[k] == plan::kPick && c.group[k] != 0) {
        box.free[k] = plan::kAllDigits & ~(rows_[c.row[k]] | columns_[c.column[k]]);
      }
      int sum = 0;
#pragma GCC unroll 8
      for (int i = 0; i < c.outside_count[k]; ++i) sum += At(c.outside[k][i]);
      box.outside_sum[k] = sum;
    }
    box.check_outside = 0;
#pragma GCC unroll 10
    for (int i = 0; i < c.check_outside_count; ++i)
      box.check_outside |= 1u << At(c.check_outside[i]);
    if constexpr (kSilent) {
      BeginLineTables<S>();
    } else {
#pragma GCC unroll 3
      for (int i = 0; i < p.screen_count; ++i) {
        box.screens[i].Reset();
        box.screens[i].Add(G(), c.screens[i]);
      }
    }
  }

  template <int S>
  [[gnu::always_inline]] void BeginLineTables() {
    constexpr const plan::Step& p = plan::kPlan[S];
    constexpr const plan::StepCells& c = plan::kStepCells[S];
    for (int i = 0; i < p.screen_count; ++i) {
      if (kLineTables.use[S][i].reset) lines_[kLineTables.use[S][i].table].Reset();
    }
    for (int i = 0; i < p.screen_count; ++i) {
      if (kLineTables.use[S][i].add) lines_[kLineTables.use[S][i].table].Add(G(), c.screens[i]);
    }
  }

  // Without events nothing sees which screen of a box hit, or the yields between them: only the
  // verdict counts. The finished boxes of one band (or stack) then share one table, kept over the
  // attempt, and a box's screens in a band are one look-up: tables 0..2 are the bands, 3..5 the
  // stacks. (A later box's cells of a band screen are the same whichever earlier box it faces.)
  static constexpr bool kSilent = std::is_same_v<Yield, NoYield>;

  struct TableUse {
    uint8_t table;
    bool reset;  // before any screen of the box adds to it
    bool add;    // this screen's finished box
  };
  struct LineTables {
    TableUse use[9][3];
    int band[9], stack[9];  // per step: its first screen in a band and in a stack, or -1
  };
  static constexpr LineTables kLineTables = [] {
    LineTables t{};
    unsigned held[6] = {};  // the finished boxes in each table, as bits
    for (int step = 0; step < 9; ++step) {
      t.band[step] = t.stack[step] = -1;
      const plan::Step& p = plan::kPlan[step];
      unsigned wanted[6] = {};
      for (int i = 0; i < p.screen_count; ++i) {
        const int a = p.screens[i][0], b = p.screens[i][1];
        const bool band = a / 3 == b / 3;
        const int table = band ? a / 3 : 3 + a % 3;
        t.use[step][i].table = static_cast<uint8_t>(table);
        wanted[table] |= 1u << a;
        int& first = band ? t.band[step] : t.stack[step];
        if (first < 0) first = i;
      }
      // A table that holds only boxes this step wants keeps them and adds the others; every
      // attempt passes the steps in order, so it holds what the last step using it put there.
      bool reset[6] = {};
      for (int table = 0; table < 6; ++table) {
        if (wanted[table] != 0)
          reset[table] = held[table] == 0 || (held[table] & ~wanted[table]) != 0;
      }
      bool reset_done[6] = {};
      for (int i = 0; i < p.screen_count; ++i) {
        const int table = t.use[step][i].table;
        t.use[step][i].reset = reset[table] && !reset_done[table];
        reset_done[table] = true;
        t.use[step][i].add = reset[table] || ((held[table] >> p.screens[i][0]) & 1u) == 0;
      }
      for (int table = 0; table < 6; ++table) {
        if (wanted[table] != 0) held[table] = wanted[table];
      }
    }
    return t;
  }();

  // Records the finished box's digits in its rows and columns.
  template <int S>
  [[gnu::always_inline]] void Finish(const unsigned* digit) {
    constexpr const plan::StepCells& c = plan::kStepCells[S];
#pragma GCC unroll 9
    for (int k = 0; k < 9; ++k) {
      const uint16_t bit = static_cast<uint16_t>(1u << digit[k]);
      rows_[c.row[k]] |= bit;
      columns_[c.column[k]] |= bit;
    }
  }

  static constexpr bool OnlyPicksBefore(int step, int k) {
    for (int j = 0; j < k; ++j) {
      if (plan::kPlan[step].kinds[j] != plan::kPick && plan::kPlan[step].kinds[j] != plan::kFirst)
        return false;
    }
    return true;
  }

  // The first cell of the run that cell k of step `step` belongs to.
  static constexpr int RunStart(int step, int k) {
    while (plan::kStepCells[step].group[k] == 0) --k;
    return k;
  }

  // Sets cell K of the box. False when the try ends there.
  template <int S, int K>
  [[gnu::always_inline]] bool SetCell(const BoxContext& box, Draws& draws, TryCells& t) {
    constexpr const plan::Step& p = plan::kPlan[S];
    constexpr const plan::StepCells& c = plan::kStepCells[S];
    unsigned d;
    if constexpr (p.kinds[K] == plan::kPick) {
      const unsigned candidates = box.free[RunStart(S, K)] & ~t.taken;
      if (candidates == 0) [[unlikely]] {
        t.failed_at = K;
        return false;
      }
      const int n = Isa::Count(candidates);
      const unsigned bit = Isa::Bit(candidates, draws.Choose(n));
      t.taken |= bit;
      d = __builtin_ctz(bit);
    } else if constexpr (p.kinds[K] == plan::kFirst) {
      d = static_cast<unsigned>(draws.Below(9)) + 1;
      t.taken |= 1u << d;
    } else if constexpr (p.kinds[K] == plan::kSumBox && OnlyPicksBefore(S, K)) {
      // Eight picks of one box hold eight different digits: 45 minus their sum is the ninth.
      d = __builtin_ctz(plan::kAllDigits & ~t.taken);
      t.taken |= 1u << d;
    } else {
      int s = box.outside_sum[K];
#pragma GCC unroll 8
      for (int i = 0; i < c.inside_count[K]; ++i) s += static_cast<int>(t.digit[c.inside[K][i]]);
      if (s < 36 || s > 44) [[unlikely]] {
        t.failed_at = 9 + K;
        return false;
      }
      d = static_cast<unsigned>(45 - s);
      t.taken |= 1u << d;
    }
    t.digit[K] = d;
    Set(p.cells[K], static_cast<int>(d));
    return true;
  }

  // A run of G picks on one line that no finished box crosses the other way: the finished boxes
  // exclude the same digits for each of them, so with n candidates at its start its picks have
  // n, n - 1, ... candidates among the same sorted list. The run needs one count, and its draws
  // can be read at once. False, with nothing done, when the run would run out of candidates.
  template <int S, int K, int G>
  [[gnu::always_inline]] bool PickRun(const BoxContext& box, Draws& draws, TryCells& t) {
    const unsigned candidates = box.free[K] & ~t.taken;
    const int n = Isa::Count(candidates);
    if (n < G) [[unlikely]] {
      return false;
    }
    // Every pick but perhaps the last has two or more candidates: each draws, in turn.
    unsigned left = candidates;
#pragma GCC unroll 3
    for (int j = 0; j < G; ++j) {
      const int k = static_cast<int>((static_cast<uint32_t>(n - j) * draws.Peek(j)) >> 24);
      const unsigned bit = Isa::Bit(left, k);
      left &= ~bit;
      const unsigned d = static_cast<unsigned>(__builtin_ctz(bit));
      t.digit[K + j] = d;
      Set(plan::kPlan[S].cells[K + j], static_cast<int>(d));
    }
    t.taken |= candidates ^ left;  // left only lost bits of candidates
    draws.Skip(G - 1 + (n > G ? 1 : 0));
    return true;
  }

  // Sets cells K.. of the box. False when the try ends early.
  template <int S, int K>
  [[gnu::always_inline]] bool FillFrom(const BoxContext& box, Draws& draws, TryCells& t) {
    if constexpr (K == 9) {
      return true;
    } else {
      constexpr int run = Draws::kPeekable ? plan::kStepCells[S].group[K] : 1;
      if constexpr (run >= 2) {
        if (!PickRun<S, K, run>(box, draws, t)) [[unlikely]] {
          // Too few candidates: one of the run's picks finds none. Its picks one by one say where.
          SetCellsUpTo<S, K, K + run>(box, draws, t);
          return false;
        }
        return FillFrom<S, K + run>(box, draws, t);
      } else {
        if (!SetCell<S, K>(box, draws, t)) return false;
        return FillFrom<S, K + 1>(box, draws, t);
      }
    }
  }

  template <int S, int K, int End>
  [[gnu::always_inline]] void SetCellsUpTo(const BoxContext& box, Draws& draws, TryCells& t) {
    if constexpr (K < End) {
      if (SetCell<S, K>(box, draws, t)) SetCellsUpTo<S, K + 1, End>(box, draws, t);
    }
  }

  // One try of a box: set its nine cells, then its completion tests.
  template <int S>
  [[gnu::always_inline]] Outcome TryBox(const BoxContext& box, TryCells& t, Draws& draws) {
    constexpr const plan::StepCells& c = plan::kStepCells[S];
    t.taken = 0;
    t.failed_at = -1;
    draws.Ahead(9);
    FillFrom<S, 0>(box, draws, t);
    if (t.failed_at >= 0) [[unlikely]] {
      return EndTry(S, t.failed_at);
    }
    const unsigned* digit = t.digit;
    const int last = static_cast<int>(digit[8]);
    picked_ = last;
    if constexpr (S == 0) {
      return Outcome::kFinished;
    } else {
      if (Stopped(state_)) return Outcome::kEndAttempt;
      unsigned check = box.check_outside;
      // A last cell that takes the digit its box's picks left differs from all of them.
      if constexpr (!(plan::kPlan[S].kinds[8] == plan::kSumBox && OnlyPicksBefore(S, 8))) {
#pragma GCC unroll 10
        for (int i = 0; i < c.check_inside_count; ++i) check |= 1u << digit[c.check_inside[i]];
      }
      const bool clash = ((check >> last) & 1u) != 0;
      if constexpr (S < 8) {
        ScreenPairs<S>(box, digit);
        return deadly_ || clash ? Outcome::kRetry : Outcome::kFinished;
      } else {
        yield_.Yield();
        grid_fault_ = grid_tests::UnitSumsFault(G());
        if (!grid_fault_) {
          yield_.Yield();
          grid_fault_ = grid_tests::DigitCountsFault(G());
          if (!grid_fault_) ScreenPairs<S>(box, digit);
        }
        if (Stopped(state_)) return Outcome::kStop;
        return grid_fault_ || deadly_ || clash ? Outcome::kRetry : Outcome::kFinished;
      }
    }
  }

  // The box's screens in order, each a ScreenBoxPair (a yield, then the test), up to the first
  // hit; without events, all at once.
  template <int S>
  [[gnu::always_inline]] void ScreenPairs(const BoxContext& box, const unsigned* digit) {
    constexpr const plan::StepCells& c = plan::kStepCells[S];
    if constexpr (kSilent) {
      // One look at the band's table and one at the stack's.
      constexpr int band = kLineTables.band[S], stack = kLineTables.stack[S];
      bool hit = false;
      if constexpr (band >= 0)
        hit |=
            lines_[kLineTables.use[S][band].table].Hit(digit, c.screen_u[band], c.screen_v[band]);
      if constexpr (stack >= 0)
        hit |= lines_[kLineTables.use[S][stack].table].Hit(digit, c.screen_u[stack],
                                                           c.screen_v[stack]);
      deadly_ = hit;
      return;
    }
    deadly_ = false;
    for (int i = 0; i < plan::kPlan[S].screen_count; ++i) {
      yield_.Yield();
      if (box.screens[i].Hit(digit, c.screen_u[i], c.screen_v[i])) {
        deadly_ = true;
        return;
      }
    }
  }

  // A box of three lines of three digits (plan::LinesOfThree) without events: a try is an order
  // of each line, and only the screens or a pick narrowed by a box across can end it. The orders
  // a try's draws give and the deadly rectangles they hold are worked out once for the box.
  template <int S>
  [[gnu::always_inline]] Outcome TryLines(Draws& draws) {
    constexpr const plan::Step& p = plan::kPlan[S];
    constexpr const plan::StepCells& c = plan::kStepCells[S];
    constexpr bool rows = plan::LinesAreRows(S);
    constexpr bool across = plan::BoxesAcross(S);
    const uint16_t* along_lines = rows ? rows_ : columns_;
    const uint16_t* across_lines = rows ? columns_ : rows_;
    const uint8_t* along_index = rows ? c.row : c.column;
    const uint8_t* across_index = rows ? c.column : c.row;
    unsigned set[3], line[3][3];  // each line's digits, as bits and in ascending order
#pragma GCC unroll 3
    for (int r = 0; r < 3; ++r) {
      unsigned m = set[r] = plan::kAllDigits & ~along_lines[along_index[3 * r]];
#pragma GCC unroll 3
      for (int i = 0; i < 3; ++i) {
        line[r][i] = static_cast<unsigned>(__builtin_ctz(m));
        m &= m - 1;
      }
    }
    // The screens: along the lines, which pairs of orders of two lines meet a deadly rectangle;
    // across them, which orders of one line do.
    uint64_t deadly[3] = {};
    unsigned deadly_across[3] = {};
    constexpr int across_at = rows ? kLineTables.stack[S] : kLineTables.band[S];
    constexpr int along_at = rows ? kLineTables.band[S] : kLineTables.stack[S];
    if constexpr (along_at >= 0) {
      const ScreenTable& table = lines_[kLineTables.use[S][along_at].table];
#pragma GCC unroll 3
      for (int pair = 0; pair < 3; ++pair) {
        // For each digit of v, the digits of u across from it in order: u's bits of its entry.
        const unsigned u = set[plan::kLinePairs[pair][0]];
        const unsigned(&v)[3] = line[plan::kLinePairs[pair][1]];
        unsigned bad = 0;
#pragma GCC unroll 3
        for (int i = 0; i < 3; ++i) bad |= Isa::Extract(table.across[pair][v[i]], u) << (3 * i);
        deadly[pair] = plan::kDeadlyOrders[bad];
      }
    }
    if constexpr (across_at >= 0) {
      const ScreenTable& table = lines_[kLineTables.use[S][across_at].table];
#pragma GCC unroll 3
      for (int r = 0; r < 3; ++r) {
        const unsigned(&d)[3] = line[r];
#pragma GCC unroll 3
        for (int pair = 0; pair < 3; ++pair) {
          // A digit is never across from itself: a box holds it once.
          unsigned bad = 0;
#pragma GCC unroll 3
          for (int i = 0; i < 3; ++i)
            bad |= Isa::Extract(table.across[pair][d[i]], set[r]) << (3 * i);
          deadly_across[r] |= plan::kAcrossOrders[pair][bad];
        }
      }
    }
    // With a box across, a line's picks: how many candidates the first has, and for each choice
    // how many the second has and the order the two make.
    struct LinePicks {
      unsigned first;
      unsigned second[3];
      uint8_t order[3][2];
    };
    LinePicks picks[3];
    if constexpr (across) {
#pragma GCC unroll 3
      for (int r = 0; r < 3; ++r) {
        const unsigned m = set[r];
        const unsigned c0 = m & ~across_lines[across_index[3 * r]];
        const unsigned c1 = m & ~across_lines[across_index[3 * r + 1]];
        picks[r].first = static_cast<unsigned>(Isa::Count(c0));
#pragma GCC unroll 3
        for (int k0 = 0; k0 < 3; ++k0) {
          const unsigned b0 = Isa::Bit(c0, k0);
          const unsigned left = c1 & ~b0;
          picks[r].second[k0] = static_cast<unsigned>(Isa::Count(left));
          const int place0 = Isa::Count(m & (b0 - 1));
#pragma GCC unroll 2
          for (int k1 = 0; k1 < 2; ++k1) {
            const int place1 = Isa::Count(m & (Isa::Bit(left, k1) - 1));
            picks[r].order[k0][k1] = plan::kOrderOf[place0][place1];
          }
        }
      }
    }
    int tries = 0;
    unsigned order[3];
    for (;;) {
      if (p.limited && ++tries > plan::kTryLimit) return Outcome::kEndAttempt;
      draws.Ahead(6);
      if constexpr (across) {
#pragma GCC unroll 3
        for (int r = 0; r < 3; ++r) {
          const unsigned n0 = picks[r].first;
          if (n0 == 0) [[unlikely]] {
            return EndLines();
          }
          const unsigned k0 = static_cast<unsigned>(draws.Choose(static_cast<int>(n0)));
          const unsigned n1 = picks[r].second[k0];
          if (n1 == 0) [[unlikely]] {
            return EndLines();
          }
          order[r] = picks[r].order[k0][draws.Choose(static_cast<int>(n1))];
        }
      } else {
#pragma GCC unroll 3
        for (int r = 0; r < 3; ++r) {
          const int k0 = draws.Choose(3);
          order[r] = static_cast<unsigned>(2 * k0 + draws.Choose(2));
        }
      }
      const uint64_t hit = (deadly[0] >> (6 * order[0] + order[1])) |
                           (deadly[1] >> (6 * order[1] + order[2])) |
                           (deadly[2] >> (6 * order[0] + order[2])) |
                           ((deadly_across[0] >> order[0]) | (deadly_across[1] >> order[1]) |
                            (deadly_across[2] >> order[2]));
      if ((hit & 1u) == 0) break;
    }
    unsigned digit[9];
#pragma GCC unroll 9
    for (int k = 0; k < 9; ++k) {
      digit[k] = line[k / 3][plan::kOrders[order[k / 3]][k % 3]];
      Set(p.cells[k], static_cast<int>(digit[k]));
    }
    picked_ = static_cast<int>(digit[8]);
    pick_failed_ = false;
    deadly_ = false;
    Finish<S>(digit);
    return Outcome::kFinished;
  }

  // A pick without candidates in such a box ends the attempt, its draws before it used up.
  // Without events nothing reads the rest of the box or the picked digit.
  Outcome EndLines() {
    pick_failed_ = true;
    return Outcome::kEndAttempt;
  }

  // A try that ended inside the box: at a pick without candidates (at < 9) or at a sum out of
  // range (at - 9). The picked digit is the one of the last cell set.
  Outcome EndTry(int plan_step, int at) {
    const plan::Step& p = plan::kPlan[plan_step];
    const int k = at < 9 ? at : at - 9;
    if (k > 0) picked_ = At(p.cells[k - 1]);
    if (at < 9) {
      pick_failed_ = true;
      // The rest of the box would only copy the picked digit and add up cells, without draws.
      // Nothing reads them unless the run stops at this attempt's end: done then, if at all.
      failed_step_ = plan_step;
      failed_from_ = k;
    }
    return Outcome::kEndAttempt;
  }

  // The picks after a failed one leave each cell at the picked digit; sums still add up whatever
  // the cells hold, and one out of range ends the box there.
  void FillAfterFailedPick(int plan_step, int from) {
    const plan::Step& p = plan::kPlan[plan_step];
    const plan::StepCells& c = plan::kStepCells[plan_step];
    for (int k = from; k < 9; ++k) {
      const int cell = p.cells[k];
      if (p.kinds[k] == plan::kPick) {
        Set(cell, picked_);
        continue;
      }
      int s = 0;
      for (int i = 0; i < c.outside_count[k]; ++i) s += At(c.outside[k][i]);
      for (int i = 0; i < c.inside_count[k]; ++i) s += At(p.cells[c.inside[k][i]]);
      if (s < 36 || s > 44) return;
      picked_ = 45 - s;
      Set(cell, picked_);
    }
  }

  // Unit sums, digit counts, then the distant pairs.
  bool FinalTestPasses() {
    yield_.Yield();
    grid_fault_ = grid_tests::UnitSumsFault(G());
    if (grid_fault_) return false;
    yield_.Yield();
    grid_fault_ = grid_tests::DigitCountsFault(G());
    if (grid_fault_) return false;
    yield_.Yield();
    deadly_ = false;
    for (size_t i = 0; i < plan::kDistantPairs.size(); ++i) {
      if (i > 0) yield_.Yield();
      if (grid_tests::PairHoldsRectangle(G(), plan::kDistantPairs[i][0],
                                         plan::kDistantPairs[i][1])) {
        deadly_ = true;
        return false;
      }
    }
    return true;
  }

  AppState& state_;
  Random& random_;
  Yield& yield_;
  ProgressHook& progress_;

  // The grid, in a byte type of its own: a store through unsigned char could change any object
  // as far as the compiler knows, the stream's position included.
  enum class Digit : uint8_t {};
  const uint8_t* G() const { return reinterpret_cast<const uint8_t*>(g_); }
  int At(int cell) const { return static_cast<int>(g_[cell]); }
  void Set(int cell, int digit) { g_[cell] = static_cast<Digit>(digit); }

  Digit g_[81];
  ScreenTable lines_[6];  // without events: one per band and per stack
  uint16_t rows_[9];      // digits of the finished boxes, by row
  uint16_t columns_[9];   // and by column
  // PickedDigit, PickFailed, GridFault and DeadlyFound, published at the end.
  int picked_ = 0;
  bool pick_failed_ = false;
  bool grid_fault_ = false;
  bool deadly_ = false;
  int failed_step_ = -1;  // the step of this attempt's failed pick, and the pick
  int failed_from_ = 0;
};
