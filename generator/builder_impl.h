// SPDX-License-Identifier: GPL-3.0-or-later
// The complete-grid builder's engine, included by each source that compiles it for one set of
// processor instructions. Include it inside a namespace of its own after all other headers; it
// needs Isa::Count(candidates) and Isa::Bit(candidates, k) (the k-th candidate's bit) in scope
// through the template argument.
//
// A box try is a chain of picks: each pick's candidates depend on the digits picked before it.
// Everything that stays the same over the tries of a box (what the finished boxes exclude, the
// sums and check digits outside the box, the finished boxes' side of each screen) is worked out
// once when the box is begun, so a try is the chain, a few sums and table look-ups.

enum class Outcome { kFinished, kRetry, kEndAttempt, kStop };

// The finished boxes of a screen as a table: for line pair p and digit x, the digits y that lie
// across from x.
struct ScreenTable {
  alignas(16) uint16_t across[3][16];

  void Reset() {
#if defined(__SSE2__)
    // Six stores written out: as a loop the compiler would make a string instruction of it.
    __m128i* w = reinterpret_cast<__m128i*>(&across[0][0]);
    const __m128i zero = _mm_setzero_si128();
    _mm_store_si128(w + 0, zero);
    _mm_store_si128(w + 1, zero);
    _mm_store_si128(w + 2, zero);
    _mm_store_si128(w + 3, zero);
    _mm_store_si128(w + 4, zero);
    _mm_store_si128(w + 5, zero);
#else
    std::memset(across, 0, sizeof across);
#endif
  }

  // Adds one finished box.
  void Build(const uint8_t* g, const plan::ScreenCells& c) {
#pragma GCC unroll 9
    for (int t = 0; t < 9; ++t)
      across[t / 3][g[c.a_u[t]] & 15] |= static_cast<uint16_t>(1u << g[c.a_v[t]]);
  }

  // The later box given by its digits in fill order, and where the screen's cells are in it.
  unsigned Hit(const unsigned* digit, const uint8_t (&u)[9], const uint8_t (&v)[9]) const {
    unsigned hit = 0;
#pragma GCC unroll 9
    for (int t = 0; t < 9; ++t) {
      // The cells of a filled box hold digits 1..9.
      const unsigned x = digit[v[t]];
      if (x < 1 || x > 9) __builtin_unreachable();
      hit |= static_cast<unsigned>(across[t / 3][x]) >> digit[u[t]];
    }
    return hit & 1u;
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
    for (;;) {
      const Outcome outcome = Attempt();
      if (outcome == Outcome::kStop) break;
      progress_.ProgressTick(tick_, step_, 1000, 1500);
      if (failed_step_ >= 0 && engine::Stopped(state_))
        FillAfterFailedPick(failed_step_, failed_from_);
      if (outcome == Outcome::kFinished && FinalTestPasses() && !engine::Stopped(state_)) break;
      if (engine::Stopped(state_)) break;
    }
    Publish();
  }

  // Attempts one after another from the stream's position, none of them seeing a stop flag: after
  // each, sink.Next(start, end, passed) says whether to go on. A passed attempt publishes its grid
  // and flags as Run does at its end.
  void RunAttempts(AttemptSink& sink) {
    std::memset(g_, 0, sizeof g_);
    picked_ = state_.PickedDigit;
    for (;;) {
      const uint64_t start = random_.Position();
      const bool passed = Attempt() == Outcome::kFinished && FinalTestPasses();
      if (passed) Publish();
      if (!sink.Next(start, random_.Position(), passed)) return;
    }
  }

 private:
  // One attempt up to the final test.
  [[gnu::always_inline]] Outcome Attempt() {
    std::memset(rows_, 0, sizeof rows_);
    std::memset(columns_, 0, sizeof columns_);
    pick_failed_ = 0;
    failed_step_ = -1;
    if constexpr (kCursorAcrossTries) {
      // Nothing in an attempt can draw but the attempt itself.
      engine::Draws<Random> draws(random_);
      return FillAttempt(draws);
    } else {
      return FillAttempt(random_);
    }
  }

  void Publish() {
    std::memcpy(state_.SolutionGrid.data(), g_, sizeof g_);
    state_.PickedDigit = static_cast<int16_t>(picked_);
    state_.PickFailed = static_cast<Flag>(pick_failed_);
    state_.GridFault = static_cast<Flag>(grid_fault_);
    state_.DeadlyFound = static_cast<Flag>(deadly_);
  }

  // Records the finished box's digits in its rows and columns.
  template <int S>
  void Finish(const unsigned* digit) {
    constexpr const plan::StepCells& c = plan::kStepCells[S];
#pragma GCC unroll 9
    for (int k = 0; k < 9; ++k) {
      const uint16_t bit = static_cast<uint16_t>(1u << digit[k]);
      rows_[c.row[k]] |= bit;
      columns_[c.column[k]] |= bit;
    }
  }

  // `source` as in TryUntilDone.
  template <class Source>
  [[gnu::always_inline]] Outcome FillAttempt(Source& source) {
    const Outcome o = FillTopLeft(source);
    return o == Outcome::kFinished ? FillRemainingBoxes(source) : o;
  }

  template <class Source>
  [[gnu::always_inline]] Outcome FillTopLeft(Source& source) {
    // TL's picks see no finished box.
    static constexpr BoxContext kTopLeft = {
        {plan::kAllDigits, plan::kAllDigits, plan::kAllDigits, plan::kAllDigits, plan::kAllDigits,
         plan::kAllDigits, plan::kAllDigits, plan::kAllDigits, plan::kAllDigits},
        {},
        0};
    pick_failed_ = 0;
    TryCells t;
    const Outcome o = TryBox<0>(kTopLeft, t, source);
    if (o == Outcome::kFinished) Finish<0>(t.digit);
    return o;
  }

  template <class Source>
  [[gnu::always_inline]] Outcome FillRemainingBoxes(Source& source) {
    Outcome o;
    if ((o = FillBox<1>(source)) != Outcome::kFinished) return o;
    if ((o = FillBox<2>(source)) != Outcome::kFinished) return o;
    if ((o = FillBox<3>(source)) != Outcome::kFinished) return o;
    if ((o = FillBox<4>(source)) != Outcome::kFinished) return o;
    if ((o = FillBox<5>(source)) != Outcome::kFinished) return o;
    if ((o = FillBox<6>(source)) != Outcome::kFinished) return o;
    if ((o = FillBox<7>(source)) != Outcome::kFinished) return o;
    return FillBox<8>(source);
  }

  // The cells of one try set so far.
  struct TryCells {
    unsigned taken = 0;      // digits set in the box so far
    unsigned digit[9] = {};  // unsigned: as table indices they need no widening
    int failed_at = -1;      // the pick without candidates, or 9 + the sum cell out of range
  };

  // What stays the same over all tries of one box within an attempt.
  struct BoxContext {
    unsigned free[9];    // digits the finished boxes leave free, at the first cell of each run
    int outside_sum[9];  // per sum cell: its unit's cells outside the box
    unsigned check_outside;
  };

  template <int S, class Source>
  [[gnu::always_inline]] Outcome FillBox(Source& source) {
    constexpr const plan::Step& p = plan::kPlan[S];
    constexpr const plan::StepCells& c = plan::kStepCells[S];
    BoxContext box;
#pragma GCC unroll 9
    for (int k = 0; k < 9; ++k) {
      // A run's picks see the same finished digits: only its first cell's are worked out. Lines
      // that no finished box crosses hold nothing yet.
      if (c.group[k] != 0) {
        unsigned seen = 0;
        if (kCrossed[S][k] & 1) seen |= rows_[c.row[k]];
        if (kCrossed[S][k] & 2) seen |= columns_[c.column[k]];
        box.free[k] = plan::kAllDigits & ~seen;
      }
      int sum = 0;
#pragma GCC unroll 6
      for (int i = 0; i < c.outside_count[k]; ++i) sum += At(c.outside[k][i]);
      box.outside_sum[k] = sum;
    }
    box.check_outside = 0;
#pragma GCC unroll 10
    for (int i = 0; i < c.check_outside_count; ++i)
      box.check_outside |= 1u << At(c.check_outside[i]);
    if constexpr (engine::kSilentYield<Yield>) {
      // A band's or stack's table often holds already what an earlier box of the attempt put in
      // it; only what is missing is added.
      for (int i = 0; i < p.screen_count; ++i) {
        if (kLineTables.use[S][i].reset) lines_[kLineTables.use[S][i].table].Reset();
      }
      for (int i = 0; i < p.screen_count; ++i) {
        if (kLineTables.use[S][i].add) lines_[kLineTables.use[S][i].table].Build(G(), c.screens[i]);
      }
    } else {
      for (int i = 0; i < p.screen_count; ++i) {
        screens_[i].Reset();
        screens_[i].Build(G(), c.screens[i]);
      }
    }

    TryCells t;
    return TryUntilDone<S>(box, t, source);
  }

  // Silent yields run no code that could draw between two tries: the stream's position can stay
  // in a register.
  static constexpr bool kCursorAcrossTries =
      engine::kSilentYield<Yield> && std::is_same_v<Random, BufferedMt19937>;

  // Tries box S until it is finished or the attempt ends. `source` is an open cursor, or the
  // stream itself, from which each try opens its own.
  template <int S, class Source>
  [[gnu::always_inline]] Outcome TryUntilDone(const BoxContext& box, TryCells& t, Source& source) {
    constexpr const plan::Step& p = plan::kPlan[S];
    int tries = 0;
    for (;;) {
      yield_.Yield();
      if constexpr (p.limited) {
        if (++tries > plan::kTryLimit) return Outcome::kEndAttempt;
      }
      pick_failed_ = 0;
      const Outcome o = TryBox<S>(box, t, source);
      if (o == Outcome::kRetry) continue;
      if (o == Outcome::kFinished) Finish<S>(t.digit);
      return o;
    }
  }

  // The first cell of the run that cell k of step `step` belongs to.
  static constexpr int RunStart(int step, int k) {
    while (plan::kStepCells[step].group[k] == 0) --k;
    return k;
  }

  // Per step and cell: bit 0 when a box finished before the step lies on the cell's row, bit 1
  // on its column.
  static constexpr std::array<std::array<uint8_t, 9>, 9> kCrossed = [] {
    std::array<std::array<uint8_t, 9>, 9> crossed{};
    for (int step = 0; step < 9; ++step) {
      for (int k = 0; k < 9; ++k) {
        const int cell = plan::kPlan[step].cells[k];
        for (int done = 0; done < step; ++done) {
          const int box = plan::kPlan[done].box;
          if (box / 3 == cell / 27) crossed[step][k] |= 1;
          if (box % 3 == (cell % 9) / 3) crossed[step][k] |= 2;
        }
      }
    }
    return crossed;
  }();

  static constexpr bool OnlyPicksBefore(int step, int k) {
    for (int j = 0; j < k; ++j) {
      if (plan::kPlan[step].kinds[j] != plan::kPick && plan::kPlan[step].kinds[j] != plan::kFirst)
        return false;
    }
    return true;
  }

  // Sets cell K of the box. False when the try ends there.
  template <int S, int K>
  [[gnu::always_inline]] bool SetCell(const BoxContext& box, engine::Draws<Random>& draws,
                                      TryCells& t) {
    constexpr const plan::Step& p = plan::kPlan[S];
    constexpr const plan::StepCells& c = plan::kStepCells[S];
    unsigned d;
    if constexpr (p.kinds[K] == plan::kPick) {
      const unsigned candidates = box.free[RunStart(S, K)] & ~t.taken;
      if (candidates == 0) [[unlikely]] {
        t.failed_at = K;
        return false;
      }
      const unsigned bit = Isa::Bit(candidates, draws.Choose(Isa::Count(candidates)));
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
    Set(p.cells[K], d);
    return true;
  }

  // A run of G picks that see the same digits of finished boxes: with n candidates at its start
  // its picks have n, n - 1, ... candidates among the same sorted list, so the run needs one
  // count, and all its draws are known at once. False, with nothing done, when the run would run
  // out of candidates.
  template <int S, int K, int G>
  [[gnu::always_inline]] bool PickRun(const BoxContext& box, engine::Draws<Random>& draws,
                                      TryCells& t) {
    const unsigned candidates = box.free[K] & ~t.taken;
    const int n = Isa::Count(candidates);
    if (n < G) [[unlikely]] {
      return false;
    }
    // Every pick but perhaps the last has two or more candidates: each draws, in turn.
    auto choice = [&](int j) {
      return static_cast<int>((static_cast<uint32_t>(n - j) * draws.Peek(j)) >> 24);
    };
    // Each pick takes the k-th of the candidates the run's earlier picks left.
    unsigned left = candidates;
#pragma GCC unroll 3
    for (int j = 0; j < G; ++j) {
      const unsigned bit = Isa::Bit(left, choice(j));
      left &= ~bit;
      const unsigned d = static_cast<unsigned>(__builtin_ctz(bit));
      t.digit[K + j] = d;
      Set(plan::kPlan[S].cells[K + j], d);
    }
    t.taken |= candidates ^ left;  // left only lost bits of candidates
    draws.Skip(G - 1 + (n > G));
    return true;
  }

  // Sets cells K.. of the box. False when the try ends early.
  template <int S, int K>
  [[gnu::always_inline]] bool FillFrom(const BoxContext& box, engine::Draws<Random>& draws,
                                       TryCells& t) {
    if constexpr (K == 9) {
      return true;
    } else {
      constexpr int run = kPeekable ? plan::kStepCells[S].group[K] : 1;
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
  [[gnu::always_inline]] void SetCellsUpTo(const BoxContext& box, engine::Draws<Random>& draws,
                                           TryCells& t) {
    if constexpr (K < End) {
      if (SetCell<S, K>(box, draws, t)) SetCellsUpTo<S, K + 1, End>(box, draws, t);
    }
  }

  // Draws can be looked at ahead only in the buffered stream.
  static constexpr bool kPeekable = std::is_same_v<Random, BufferedMt19937>;

  // One try of a box: set its nine cells, then its completion tests.
  // `source` as in TryUntilDone; an own cursor is given back before the tests, whose yields may
  // run code that draws.
  template <int S, class Source>
  [[gnu::always_inline]] Outcome TryBox(const BoxContext& box, TryCells& t, Source& source) {
    constexpr const plan::StepCells& c = plan::kStepCells[S];
    t.taken = 0;
    t.failed_at = -1;
    if constexpr (std::is_same_v<Source, engine::Draws<Random>>) {
      source.Ahead(9);
      FillFrom<S, 0>(box, source, t);
    } else {
      engine::Draws<Random> draws(source);
      draws.Ahead(9);
      FillFrom<S, 0>(box, draws, t);
    }
    const unsigned* digit = t.digit;
    const int failed_at = t.failed_at;
    if (failed_at >= 0) [[unlikely]] {
      return EndTry(S, failed_at);
    }
    const int last = static_cast<int>(digit[8]);
    picked_ = last;
    if constexpr (S == 0) {
      return Outcome::kFinished;
    } else {
      if (engine::Stopped(state_)) return Outcome::kEndAttempt;
      unsigned check = box.check_outside;
      // A last cell that takes the digit its box's picks left differs from all of them.
      if constexpr (!(plan::kPlan[S].kinds[8] == plan::kSumBox && OnlyPicksBefore(S, 8))) {
#pragma GCC unroll 10
        for (int i = 0; i < c.check_inside_count; ++i) check |= 1u << digit[c.check_inside[i]];
      }
      const int clash = static_cast<int>((check >> last) & 1u);
      if constexpr (S < 8) {
        ScreenPairs<S>(digit);
        // Worked out, not branched on: the caller's one branch on it is hard enough to guess.
        static_assert(static_cast<int>(Outcome::kFinished) == 0 &&
                      static_cast<int>(Outcome::kRetry) == 1);
        return static_cast<Outcome>(deadly_ | clash);
      } else {
        yield_.Yield();
        grid_fault_ = engine::UnitSumsFault(G()) ? 1 : 0;
        if (grid_fault_ == 0) {
          yield_.Yield();
          grid_fault_ = engine::DigitCountsFault(G()) ? 1 : 0;
          if (grid_fault_ == 0) ScreenPairs<S>(digit);
        }
        if (engine::Stopped(state_)) return Outcome::kStop;
        return grid_fault_ != 0 || deadly_ != 0 || clash != 0 ? Outcome::kRetry
                                                              : Outcome::kFinished;
      }
    }
  }

  // The first screen of step S in a slot, or -1.
  // Without events the screens of a box only give one verdict, and the finished boxes of one band
  // (or stack) share a table: tables 0..2 are the bands, 3..5 the stacks. A table is kept over
  // the attempt; a box whose table holds only boxes it screens against too just adds the others.
  struct TableUse {
    uint8_t table;
    bool reset;  // before any screen of the box adds to it
    bool add;    // this screen's finished box
  };
  struct LineTables {
    TableUse use[9][3];
  };
  static constexpr LineTables kLineTables = [] {
    LineTables t{};
    unsigned held[6] = {};  // the finished boxes in each table, as bits
    for (int step = 1; step < 9; ++step) {
      const plan::Step& p = plan::kPlan[step];
      unsigned wanted[6] = {};
      for (int i = 0; i < p.screen_count; ++i) {
        const int a = p.screens[i][0], b = p.screens[i][1];
        const int table = a / 3 == b / 3 ? a / 3 : 3 + a % 3;
        t.use[step][i].table = static_cast<uint8_t>(table);
        wanted[table] |= 1u << a;
      }
      bool reset[6] = {};
      for (int table = 0; table < 6; ++table) {
        if (wanted[table] == 0) continue;
        // The first use in an attempt finds what the last attempt left.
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

  static constexpr int FirstInSlot(int step, int slot) {
    for (int i = 0; i < plan::kPlan[step].screen_count; ++i) {
      if (plan::kStepCells[step].screen_slot[i] == slot) return i;
    }
    return -1;
  }

  // The box's screens in order, each a ScreenBoxPair (a yield, then the test), up to the first
  // hit. Without events all are tested at once: the verdict is the same.
  template <int S>
  void ScreenPairs(const unsigned* digit) {
    constexpr const plan::Step& p = plan::kPlan[S];
    constexpr const plan::StepCells& c = plan::kStepCells[S];
    if constexpr (engine::kSilentYield<Yield>) {
      // One look at each shared table: the screens of a band or of a stack went into one.
      constexpr int band = FirstInSlot(S, 0), stack = FirstInSlot(S, 1);
      unsigned hit = 0;
      if constexpr (band >= 0) {
        hit |=
            lines_[kLineTables.use[S][band].table].Hit(digit, c.screen_u[band], c.screen_v[band]);
      }
      if constexpr (stack >= 0) {
        hit |= lines_[kLineTables.use[S][stack].table].Hit(digit, c.screen_u[stack],
                                                           c.screen_v[stack]);
      }
      deadly_ = static_cast<int>(hit);
    } else {
      deadly_ = 0;
      for (int i = 0; i < p.screen_count; ++i) {
        yield_.Yield();
        if (screens_[i].Hit(digit, c.screen_u[i], c.screen_v[i])) {
          deadly_ = 1;
          return;
        }
      }
    }
  }

  // A try that ended inside the box: at a pick without candidates (at < 9) or at a sum out of
  // range (at - 9). The picked digit is the one of the last cell set.
  Outcome EndTry(int plan_step, int at) {
    const plan::Step& p = plan::kPlan[plan_step];
    const int k = at < 9 ? at : at - 9;
    if (k > 0) picked_ = At(p.cells[k - 1]);
    if (at < 9) {
      pick_failed_ = 1;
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
    grid_fault_ = engine::UnitSumsFault(G()) ? 1 : 0;
    if (grid_fault_ != 0) return false;
    yield_.Yield();
    grid_fault_ = engine::DigitCountsFault(G()) ? 1 : 0;
    if (grid_fault_ != 0) return false;
    yield_.Yield();
    deadly_ = 0;
    for (size_t i = 0; i < plan::kDistantPairs.size(); ++i) {
      if (i > 0) yield_.Yield();
      if (engine::PairHoldsRectangle(G(), plan::kDistantPairs[i][0], plan::kDistantPairs[i][1])) {
        deadly_ = 1;
        return false;
      }
    }
    return true;
  }

  AppState& state_;
  Random& random_;
  Yield& yield_;
  ProgressHook& progress_;

  // The grid. Its own byte type keeps the compiler from assuming that a store to a cell may change
  // any other object, which unsigned char would.
  enum class Digit : uint8_t {};
  const uint8_t* G() const { return reinterpret_cast<const uint8_t*>(g_); }
  int At(int cell) const { return static_cast<int>(g_[cell]); }
  void Set(int cell, int digit) { g_[cell] = static_cast<Digit>(digit); }

  Digit g_[81];
  ScreenTable screens_[3];  // one per screen, when there are events
  ScreenTable lines_[6];    // one per band and stack, without
  uint16_t rows_[9];        // digits of the finished boxes, by row
  uint16_t columns_[9];     // and by column
  int picked_ = 0;          // PickedDigit
  // PickFailed, GridFault and DeadlyFound, published at the end. Not bytes: a byte store could
  // change any object as far as the compiler knows.
  int pick_failed_ = 0;
  int grid_fault_ = 0;
  int deadly_ = 0;
  int16_t tick_ = 0;
  uint8_t step_ = 0;
  int failed_step_ = -1;  // the box of this attempt's failed pick, and the pick
  int failed_from_ = 0;
};

template <class Random, class Yield>
void RunBuilder(AppState& state, Random& random, Yield& yield, ProgressHook& progress) {
  Builder<Random, Yield, Isa>(state, random, yield, progress).Run();
}

inline void RunBuilderAttempts(AppState& state, BufferedMt19937& random, AttemptSink& sink) {
  NoYield yield;
  NoProgress progress;
  Builder<BufferedMt19937, NoYield, Isa>(state, random, yield, progress).RunAttempts(sink);
}
