#include "generator/parallel_generator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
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
  kCoupled,  // its next attempt start is one of the following chain's
  kLost,     // it can say nothing beyond its frontier (passed the following chain's end, or full)
  kStopped,  // told to stop, or the true start's chain found its grid
};

constexpr size_t kMostSuccesses = 64;

struct alignas(64) Chain {
  // Set before the round.
  uint64_t begin = 0;
  BufferedMt19937 origin{0};  // the stream at begin, found by the chain's thread
  bool on_true_path = false;  // begins at the true start

  // The attempt starts it ran, in order, and those of them that passed.
  std::vector<uint64_t> starts;
  alignas(64) std::atomic<size_t> count{0};
  uint64_t successes[kMostSuccesses] = {};
  std::atomic<size_t> success_count{0};
  // Written before `end` is set.
  uint64_t coupled_at = 0;
  uint64_t frontier = 0;  // where its next attempt would have begun
  std::atomic<End> end{End::kRunning};

  AppState state;  // a copy of the caller's, for the chain's attempts to work on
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

// Waits until `value` is no longer `old`. A round's hand-overs come within microseconds of each
// other, and a sleeping thread takes tens of them to wake: spin for a while first.
void WaitWhile(const std::atomic<uint32_t>& value, uint32_t old) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::microseconds(500);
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
        dig_spacing(std::max<uint64_t>(spacings.dig, 256)) {
    chains.reserve(static_cast<size_t>(threads));
    for (int i = 0; i < threads; ++i) {
      chains.push_back(std::make_unique<Chain>());
      // An attempt uses at least nine draws; the last chain may run on a while past its span.
      chains.back()->starts.resize(
          static_cast<size_t>(3 * std::max(grid_spacing, dig_spacing) / 9 + 4096));
    }
    for (int i = 1; i < threads; ++i) workers.emplace_back([this, i] { Work(i); });
  }

  ~Impl() {
    quit.store(true);
    round.fetch_add(1);
    round.notify_all();
    for (auto& worker : workers) worker.join();
  }

  // One thread's run over its chain, until it is coupled to the next, lost or stopped.
  class Sink final : public AttemptSink {
   public:
    Sink(Impl& impl, int index)
        : impl_(impl),
          self_(*impl.chains[index]),
          next_(index + 1 < impl.threads ? impl.chains[index + 1].get() : nullptr) {}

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
        impl_.Notify();
        if (self_.on_true_path) return Finish(End::kStopped, end);
      }
      if (impl_.stop.load(std::memory_order_relaxed)) return Finish(End::kStopped, end);
      if (next_ != nullptr && end >= next_->begin) return Couple(end);
      return true;
    }

   private:
    // Whether `end` begins an attempt of the following chain, waiting for that chain to get there.
    bool Couple(uint64_t end) {
      for (int spins = 0;; ++spins) {
        const bool finished = next_->end.load(std::memory_order_acquire) != End::kRunning;
        const size_t m = next_->count.load(std::memory_order_acquire);
        while (cursor_ < m && next_->starts[cursor_] < end) ++cursor_;
        if (cursor_ < m) {
          if (next_->starts[cursor_] != end) return true;
          self_.coupled_at = end;
          return Finish(End::kCoupled, end);
        }
        if (finished) return Finish(End::kLost, end);
        if (impl_.stop.load(std::memory_order_relaxed)) return Finish(End::kStopped, end);
        if (spins < 64) {
          Pause();
        } else {
          std::this_thread::yield();
        }
      }
    }

    bool Finish(End how, uint64_t frontier) {
      self_.frontier = frontier;
      self_.end.store(how, std::memory_order_release);
      impl_.Notify();
      return false;
    }

    Impl& impl_;
    Chain& self_;
    Chain* next_;
    size_t cursor_ = 0;
  };

  void Notify() {
    events.fetch_add(1, std::memory_order_release);
    events.notify_all();
  }

  void RunChain(int index) {
    Chain& chain = *chains[index];
    // Each thread finds its own point in the stream: the skips run side by side.
    chain.origin = round_base;
    chain.origin.Skip(chain.begin - round_base.Position());
    BufferedMt19937 stream = chain.origin;
    Sink sink(*this, index);
    loop(chain.state, stream, sink);
  }

  void Work(int index) {
    uint32_t seen = 0;
    for (;;) {
      WaitWhile(round, seen);
      seen = round.load();
      if (quit.load()) return;
      RunChain(index);
      finished.fetch_add(1);
      finished.notify_all();
    }
  }

  // Sets the chains up from `base` (the true start) and runs a round: the calling thread runs
  // the first chain, the workers the others.
  void StartRound(const BufferedMt19937& base) {
    stop.store(false);
    finished.store(0);
    round_base = base;
    const uint64_t p = base.Position();
    for (int i = 0; i < threads; ++i) {
      Chain& chain = *chains[i];
      chain.begin = p + static_cast<uint64_t>(i) * spacing;
      chain.on_true_path = i == 0;
      chain.count.store(0);
      chain.success_count.store(0);
      chain.end.store(End::kRunning);
    }
    round.fetch_add(1);
    round.notify_all();
    RunChain(0);
  }

  void EndRound() {
    stop.store(true);
    for (uint32_t done = finished.load(); done != static_cast<uint32_t>(threads - 1);
         done = finished.load()) {
      WaitWhile(finished, done);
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

  // The stream of chain `index` at position `at` of its span.
  BufferedMt19937 StreamAt(int index, uint64_t at) const {
    const Chain& chain = *chains[index];
    BufferedMt19937 stream = chain.origin;
    stream.Skip(at - chain.begin);
    return stream;
  }

  // Follows the true path through the round's chains. True with the grid's attempt start and its
  // chain; false with the chain and position at which the next round begins.
  bool Resolve(int& index, uint64_t& at) {
    int j = 0;
    uint64_t entry = chains[0]->begin;
    for (;;) {
      const uint32_t seen = events.load(std::memory_order_acquire);
      Chain& chain = *chains[j];
      const End end = chain.end.load(std::memory_order_acquire);
      if (FirstSuccessFrom(chain, entry, at)) {
        index = j;
        EndRound();
        return true;
      }
      if (end == End::kCoupled) {
        entry = chain.coupled_at;
        ++j;
        continue;
      }
      if (end != End::kRunning || j == threads - 1) {
        // The path leaves the round here: at the chain's frontier once it has stopped.
        EndRound();
        if (FirstSuccessFrom(chain, entry, at)) {
          index = j;
          return true;
        }
        index = j;
        at = chain.frontier;
        return false;
      }
      WaitWhile(events, seen);
    }
  }

  // Moves `stream` to the start of the first attempt from its position on that passes, the
  // attempts being those of `attempt_loop` on copies of `caller`.
  void FindPassingAttempt(AttemptLoop attempt_loop, uint64_t chain_spacing, const AppState& caller,
                          BufferedMt19937& stream) {
    loop = attempt_loop;
    spacing = chain_spacing;
    for (auto& chain : chains) chain->state = caller;
    BufferedMt19937 base = stream;
    for (;;) {
      StartRound(base);
      int index = 0;
      uint64_t at = 0;
      const bool found = Resolve(index, at);
      base = StreamAt(index, at);
      if (found) break;
    }
    stream = base;
  }

  const int threads;
  const uint64_t grid_spacing;
  const uint64_t dig_spacing;
  // The round's attempts and spacing.
  AttemptLoop loop = RunGridAttempts;
  uint64_t spacing = 0;
  std::vector<std::unique_ptr<Chain>> chains;
  BufferedMt19937 round_base{0};  // the true start of the round
  std::vector<std::thread> workers;
  std::atomic<bool> stop{false};
  std::atomic<bool> quit{false};
  std::atomic<uint32_t> round{0};
  std::atomic<uint32_t> finished{0};
  std::atomic<uint32_t> events{0};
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
    impl_->FindPassingAttempt(RunGridAttempts, impl_->grid_spacing, state, stream);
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
      if (!sink.passed()) impl_->FindPassingAttempt(RunDigAttempts, impl_->dig_spacing, state, at);
      stream = at;
    }
  }
  return tb::DigHoles(state, hooks);
}

}  // namespace tb
