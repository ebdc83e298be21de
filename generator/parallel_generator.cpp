// SPDX-License-Identifier: GPL-3.0-or-later
#include "generator/parallel_generator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/hooks.h"
#include "generator/attempts.h"
#include "generator/generator.h"

namespace tb {
namespace {

// How a chain's run ended.
enum class End : int {
  kRunning,
  kCoupled,  // its next attempt start is one of a later chain's
  kLost,     // it can say nothing beyond its frontier (its records are full)
  kStopped,  // told to stop
};

constexpr size_t kMostSuccesses = 64;

struct alignas(64) Chain {
  // Set when the chain is claimed, before the claim is shown.
  uint64_t begin = 0;
  // The stream at begin, found by the chain's thread.
  BufferedMt19937 origin{0};
  std::atomic<bool> origin_ready{false};

  // The attempt starts it ran, in order, and those of them that passed.
  std::vector<uint64_t> starts;
  alignas(64) std::atomic<size_t> count{0};
  uint64_t successes[kMostSuccesses] = {};
  std::atomic<size_t> success_count{0};
  // Written before `end` is set.
  uint64_t frontier = 0;      // where its next attempt would have begun
  uint64_t coupled_into = 0;  // when coupled: the chain whose attempt start the frontier is
  std::atomic<End> end{End::kRunning};

  bool waiting = false;  // set up by the search, for the next free thread to run (under the mutex)
};

// The chains of one kind of attempt, by sequence number modulo the slots; `head` is how many the
// last search claimed.
struct Chains {
  std::vector<std::unique_ptr<Chain>> slots;
  uint64_t head = 0;
  uint32_t seed = 0;  // of the stream they were run on
};

using AttemptLoop = bool (*)(AppState&, BufferedMt19937&, AttemptSink&);

bool RunGridAttempts(AppState& state, BufferedMt19937& random, AttemptSink& sink) {
  RunBuilderAttemptsFastest(state, random, sink);
  return true;
}

// Counts the first attempts of a digging on the calling thread alone: most levels accept one of
// them, and threads would only cost their waking then.
class FirstAttempts final : public AttemptSink {
 public:
  explicit FirstAttempts(int most) : left_(most) {}
  bool Next(uint64_t start, uint64_t end, bool passed) override {
    if (passed) {
      passed_ = true;
      at_ = start;
      return false;
    }
    at_ = end;
    return --left_ > 0;
  }
  bool passed() const { return passed_; }
  uint64_t at() const { return at_; }  // the passed attempt's start, or where the next begins

 private:
  int left_;
  bool passed_ = false;
  uint64_t at_ = 0;
};

void Pause() {
#if defined(__SSE2__)
  _mm_pause();
#endif
}

// One round of a wait for another thread that is at work: short at first, then giving way.
void Backoff(int spins) {
  if (spins < 64) {
    Pause();
  } else {
    std::this_thread::yield();
  }
}

// Moves an event counter on and wakes those waiting on it.
void Bump(std::atomic<uint32_t>& value) {
  value.fetch_add(1, std::memory_order_release);
  value.notify_all();
}

// Waits until `value` is no longer `old`. The hand-overs of a search, and the searches of a batch,
// come within microseconds of each other, and a sleeping thread takes tens of them to wake: spin
// for a while first.
void WaitWhile(const std::atomic<uint32_t>& value, uint32_t old) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
  for (int spins = 1;; ++spins) {
    if (value.load(std::memory_order_acquire) != old) return;
    Pause();
    if (spins % 256 == 0 && std::chrono::steady_clock::now() > give_up) break;
  }
  value.wait(old, std::memory_order_acquire);
}

}  // namespace

struct ParallelGenerator::Impl {
  Impl(int thread_count, Spacing spacings)
      : threads(std::max(thread_count, 1)),
        grid_spacing(std::max<uint64_t>(spacings.grid, 256)),
        dig_spacing(std::max<uint64_t>(spacings.dig, 256)),
        slots(4 * threads + 4) {
    // An attempt uses at least nine draws; a chain may run on a while past its span.
    const uint64_t records = spacings.records != 0
                                 ? spacings.records
                                 : 16 * std::max(grid_spacing, dig_spacing) / 9 + 4096;
    for (Chains* kind : {&grid_chains, &dig_chains}) {
      for (int i = 0; i < slots; ++i) {
        kind->slots.push_back(std::make_unique<Chain>());
        kind->slots.back()->starts.resize(static_cast<size_t>(records));
      }
    }
    states.resize(static_cast<size_t>(threads));
    // The calling thread runs chains too, as the first.
    for (int i = 1; i < threads; ++i) workers.emplace_back([this, i] { Work(i); });
  }

  ~Impl() {
    quit.store(true);
    Bump(search);
    for (auto& worker : workers) worker.join();
  }

  Chain& Slot(uint64_t q) { return *chains->slots[q % static_cast<uint64_t>(slots)]; }

  // One chain's attempts, until it is coupled to a later chain, lost or stopped.
  class Sink final : public AttemptSink {
   public:
    Sink(Impl& impl, uint64_t q) : impl_(impl), q_(q), self_(impl.Slot(q)) {}

    bool Next(uint64_t start, uint64_t end, bool passed) override {
      const size_t n = self_.count.load(std::memory_order_relaxed);
      const size_t s = self_.success_count.load(std::memory_order_relaxed);
      if (n == self_.starts.size() || (passed && s == kMostSuccesses)) {
        // The attempt at `start` goes unrecorded: the chain knows nothing from there on.
        return Finish(End::kLost, start);
      }
      self_.starts[n] = start;
      self_.count.store(n + 1, std::memory_order_release);
      if (passed) {
        self_.successes[s] = start;
        self_.success_count.store(s + 1, std::memory_order_release);
        impl_.FollowPath();
      }
      if (impl_.stop.load(std::memory_order_relaxed)) return Finish(End::kStopped, end);
      if (next_ == nullptr && impl_.head.load(std::memory_order_acquire) > q_ + 1) {
        next_q_ = q_ + 1;
        next_ = &impl_.Slot(next_q_);
      }
      if (next_ != nullptr && end >= next_->begin) return Couple(end);
      return true;
    }

   private:
    // Whether `end` begins an attempt of the following chain, waiting for that chain to get there.
    // Past the end of a chain that was coupled itself, the chain it was coupled to goes on.
    bool Couple(uint64_t end) {
      for (int spins = 0;; ++spins) {
        const End next_end = next_->end.load(std::memory_order_acquire);
        const size_t m = next_->count.load(std::memory_order_acquire);
        while (cursor_ < m && next_->starts[cursor_] < end) ++cursor_;
        if (cursor_ < m) {
          if (next_->starts[cursor_] != end) return true;
          self_.coupled_into = next_q_;
          return Finish(End::kCoupled, end);
        }
        if (next_end == End::kCoupled) {
          next_q_ = next_->coupled_into;
          next_ = &impl_.Slot(next_q_);
          cursor_ = 0;
          continue;
        }
        if (next_end != End::kRunning) return Finish(End::kLost, end);
        if (impl_.stop.load(std::memory_order_relaxed)) return Finish(End::kStopped, end);
        Backoff(spins);
      }
    }

    bool Finish(End how, uint64_t frontier) {
      self_.frontier = frontier;
      self_.end.store(how, std::memory_order_release);
      impl_.FollowPath();
      return false;
    }

    Impl& impl_;
    const uint64_t q_;
    Chain& self_;
    uint64_t next_q_ = 0;
    Chain* next_ = nullptr;
    size_t cursor_ = 0;
  };

  // Follows the true path from chain to chain as far as their records go: to the passed attempt
  // that ends the search, or to a lost chain, from whose frontier the search begins again.
  void FollowPath() {
    std::lock_guard<std::mutex> lock(claim_mutex);
    while (!stop.load(std::memory_order_relaxed) && path < head.load(std::memory_order_relaxed)) {
      const Chain& chain = Slot(path);
      // How it ended first: a chain records its passed attempts before it ends.
      const End end = chain.end.load(std::memory_order_acquire);
      if (FirstSuccessFrom(chain, entry, outcome.at)) {
        outcome.found = true;
      } else if (end == End::kCoupled) {
        entry = chain.frontier;
        path = chain.coupled_into;
        verified.store(path, std::memory_order_release);
        Bump(path_moves);
        continue;
      } else if (end == End::kRunning) {
        return;
      } else {
        outcome.at = chain.frontier;
      }
      outcome.chain = path;
      stop.store(true);
      Bump(path_moves);
      return;
    }
  }

  // Takes the next chain, placed `spacing` past the one before it (or past where that one has got
  // to, when it has run far). False when the chains ahead of the true path fill every slot.
  bool Claim(uint64_t& q) {
    std::lock_guard<std::mutex> lock(claim_mutex);
    // The search's own first: its start, and the chains it carried over that were cut short.
    while (next_waiting < waiting_end) {
      q = next_waiting++;
      if (Slot(q).waiting) {
        Slot(q).waiting = false;
        return true;
      }
    }
    q = head.load(std::memory_order_relaxed);
    if (q >= verified.load(std::memory_order_acquire) + static_cast<uint64_t>(slots)) return false;
    Chain& chain = Slot(q);
    const Chain& previous = Slot(q - 1);
    const size_t n = previous.count.load(std::memory_order_acquire);
    const uint64_t reached = n > 0 ? previous.starts[n - 1] : previous.begin;
    chain.begin = std::max(previous.begin + spacing, reached + spacing / 2);
    chain.count.store(0, std::memory_order_relaxed);
    chain.success_count.store(0, std::memory_order_relaxed);
    chain.end.store(End::kRunning, std::memory_order_relaxed);
    chain.origin_ready.store(false, std::memory_order_relaxed);
    head.store(q + 1, std::memory_order_release);
    return true;
  }

  void RunChain(uint64_t q, AppState& state) {
    Chain& chain = Slot(q);
    // A chain carried over from the last search goes on from where it stopped.
    const bool carried = chain.origin_ready.load(std::memory_order_acquire);
    if (!carried) {
      // The stream at the chain's begin, skipped to from the chain before it: a short way, and no
      // long skip keeps a thread from seeing the search end.
      if (q == 0) {
        chain.origin = base;
      } else {
        const Chain& previous = Slot(q - 1);
        for (int spins = 0; !previous.origin_ready.load(std::memory_order_acquire); ++spins) {
          if (stop.load(std::memory_order_relaxed)) {
            chain.end.store(End::kStopped, std::memory_order_release);
            return;
          }
          Backoff(spins);
        }
        chain.origin = previous.origin;
        chain.origin.Skip(chain.begin - previous.begin);
      }
      chain.origin_ready.store(true, std::memory_order_release);
    }
    BufferedMt19937 stream = chain.origin;
    if (carried) stream.Skip(chain.frontier - chain.begin);
    Sink sink(*this, q);
    loop(state, stream, sink);
  }

  // Runs chain after chain until the search ends.
  void RunChains(AppState& state) {
    while (!stop.load(std::memory_order_relaxed)) {
      const uint32_t moves = path_moves.load(std::memory_order_acquire);
      uint64_t q = 0;
      if (Claim(q)) {
        RunChain(q, state);
      } else {
        WaitWhile(path_moves, moves);
      }
    }
  }

  void Work(int index) {
    uint32_t seen = 0;
    for (;;) {
      WaitWhile(search, seen);
      seen = search.load();
      if (quit.load()) return;
      RunChains(states[static_cast<size_t>(index)]);
      Bump(idle);
    }
  }

  // The first passed attempt at or after `entry` that the chain has recorded so far.
  static bool FirstSuccessFrom(const Chain& chain, uint64_t entry, uint64_t& at) {
    const size_t s = chain.success_count.load(std::memory_order_acquire);
    for (size_t i = 0; i < s; ++i) {
      if (chain.successes[i] >= entry) {
        at = chain.successes[i];
        return true;
      }
    }
    return false;
  }

  // Sets the chains up for a search from `base`: its start as chain 0 and, when `carry` and the
  // stream is the last search's (the same seed), the last search's chains that begin past it, in
  // order, as chains 1, 2 ... Their attempts are as good for this search; those that were stopped
  // go on where they stopped. Chains past a lost one, or coupled to one not carried over, are
  // dropped.
  void Prepare(bool carry) {
    std::vector<std::unique_ptr<Chain>> old = std::move(chains->slots);
    const uint64_t n = static_cast<uint64_t>(slots);
    const uint64_t y = base.Position();
    uint64_t from = chains->head, to = chains->head;  // the last search's sequence numbers kept
    if (carry && base.seed() == chains->seed) {
      const uint64_t oldest = chains->head > n ? chains->head - n : 0;
      while (from > oldest && old[(from - 1) % n]->begin > y) --from;
      for (uint64_t q = from; q < to; ++q) {
        if (old[q % n]->end.load() == End::kLost) to = q;
      }
      // A coupled chain needs the chain it was coupled to.
      for (bool cut = true; cut;) {
        cut = false;
        for (uint64_t q = from; q < to; ++q) {
          const Chain& chain = *old[q % n];
          if (chain.end.load() == End::kCoupled && chain.coupled_into >= to) {
            to = q;
            cut = true;
            break;
          }
        }
      }
    } else {
      from = to;
    }
    std::vector<std::unique_ptr<Chain>> fresh(n);
    for (uint64_t q = from; q < to; ++q) {
      std::unique_ptr<Chain>& chain = old[q % n];
      if (chain->end.load() == End::kCoupled) chain->coupled_into = chain->coupled_into - from + 1;
      // Stopped, or carried over once already and not taken up before that search ended.
      const End end = chain->end.load();
      chain->waiting = end == End::kStopped || end == End::kRunning;
      if (chain->waiting) chain->end.store(End::kRunning);
      fresh[1 + q - from] = std::move(chain);
    }
    size_t spare = 0;
    for (auto& slot : fresh) {
      if (slot != nullptr) continue;
      while (old[spare] == nullptr) ++spare;
      slot = std::move(old[spare++]);
      slot->waiting = false;
    }
    chains->slots = std::move(fresh);
    chains->seed = base.seed();
    Chain& start = Slot(0);
    start.begin = y;
    start.count.store(0);
    start.success_count.store(0);
    start.end.store(End::kRunning);
    start.origin_ready.store(false);
    start.waiting = true;
    next_waiting = 0;
    waiting_end = 1 + (to - from);
    head.store(waiting_end);
  }

  // Runs the chains from `base`, the calling thread with the workers, until the true path ends.
  void Search(bool carry) {
    Prepare(carry);
    verified.store(0);
    path = 0;
    entry = base.Position();
    outcome = {};
    stop.store(false);
    idle.store(0);
    Bump(search);
    RunChains(states[0]);
    const auto workers_count = static_cast<uint32_t>(threads - 1);
    for (uint32_t done = idle.load(); done != workers_count; done = idle.load())
      WaitWhile(idle, done);
    chains->head = head.load();
  }

  // Moves `stream` to the start of the first attempt from its position on that passes, the
  // attempts being those of `attempt_loop` on copies of `caller`.
  void FindPassingAttempt(AttemptLoop attempt_loop, uint64_t chain_spacing, const AppState& caller,
                          BufferedMt19937& stream, Chains& kind, bool carry) {
    loop = attempt_loop;
    spacing = chain_spacing;
    chains = &kind;
    for (auto& state : states) state = caller;
    base = stream;
    for (;;) {
      Search(carry);
      const Chain& chain = Slot(outcome.chain);
      BufferedMt19937 there = chain.origin;
      there.Skip(outcome.at - chain.begin);
      base = there;
      if (outcome.found) break;
    }
    stream = base;
  }

  const int threads;
  const uint64_t grid_spacing;
  const uint64_t dig_spacing;
  const int slots;
  // The builder's chains are carried from one search to the next; the digger's attempts depend on
  // the grid, so its chains are not.
  Chains grid_chains;
  Chains dig_chains;
  Chains* chains = &grid_chains;  // the search's
  std::vector<AppState> states;   // one per thread that runs chains, the calling one first
  std::vector<std::thread> workers;

  // The search: its attempts, spacing and true start.
  AttemptLoop loop = RunGridAttempts;
  uint64_t spacing = 0;
  BufferedMt19937 base{0};

  // Claims and the true path, under the mutex.
  std::mutex claim_mutex;
  std::atomic<uint64_t> head{0};      // chains claimed
  uint64_t next_waiting = 0;          // chains set up by the search below waiting_end wait for a
  uint64_t waiting_end = 0;           // thread, from next_waiting on
  std::atomic<uint64_t> verified{0};  // the chain the true path is in, for claims to read
  uint64_t path = 0;                  // the same, for the path
  uint64_t entry = 0;                 // where the true path entered it
  struct {
    bool found = false;  // else the search begins again
    uint64_t chain = 0;
    uint64_t at = 0;  // the passed attempt's start, or where to begin again
  } outcome;

  std::atomic<bool> stop{false};
  std::atomic<bool> quit{false};
  std::atomic<uint32_t> search{0};      // a new search begins
  std::atomic<uint32_t> path_moves{0};  // the true path went on to a later chain, or ended
  std::atomic<uint32_t> idle{0};        // workers done with the search
};

// The first attempts of a digging, tried on the calling thread alone.
constexpr int kFirstDigAttempts = 256;

ParallelGenerator::ParallelGenerator(int threads) : ParallelGenerator(threads, Spacing{}) {}

ParallelGenerator::ParallelGenerator(int threads, Spacing spacing)
    : impl_(std::make_unique<Impl>(threads, spacing)) {}

ParallelGenerator::~ParallelGenerator() = default;

int ParallelGenerator::threads() const { return impl_->threads; }

void ParallelGenerator::BuildSolutionGrid(AppState& state, BufferedMt19937& stream) {
  NoYield yield;
  NoProgress progress;
  GeneratorHooks hooks{yield, stream, progress};
  // With a stop flag the builder ends after one attempt.
  if (impl_->threads > 1 && (state.AbortFlag | state.IsClosing) == 0) {
    impl_->FindPassingAttempt(RunGridAttempts, impl_->grid_spacing, state, stream,
                              impl_->grid_chains, true);
  }
  tb::BuildSolutionGrid(state, hooks);
}

DigOutcome ParallelGenerator::DigHoles(AppState& state, BufferedMt19937& stream) {
  NoYield yield;
  NoProgress progress;
  GeneratorHooks hooks{yield, stream, progress};
  if (impl_->threads > 1) {
    AppState scratch = state;
    BufferedMt19937 first = stream;
    FirstAttempts sink(kFirstDigAttempts);
    if (RunDigAttempts(scratch, first, sink)) {
      // `first` may have drawn ahead of the attempt that passed: find its start from the top.
      BufferedMt19937 at = stream;
      at.Skip(sink.at() - stream.Position());
      if (!sink.passed()) {
        impl_->FindPassingAttempt(RunDigAttempts, impl_->dig_spacing, state, at, impl_->dig_chains,
                                  false);
      }
      stream = at;
    }
  }
  return tb::DigHoles(state, hooks);
}

}  // namespace tb
