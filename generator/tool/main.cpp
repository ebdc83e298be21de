// SPDX-License-Identifier: GPL-3.0-or-later
// tessera_board_gen: makes puzzles the way the program's generate command does, and solves and
// rates puzzles read from files, for puzzle makers and batch use.
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/app_state.h"
#include "generator/generator.h"
#include "generator/rated.h"
#include "generator/tool/arguments.h"
#include "generator/tool/batch.h"
#include "generator/tool/input.h"
#include "generator/tool/report.h"
#include "solver/ladder.h"

namespace {

using tb::gen::Job;
using tb::gen::Options;

// Set by Ctrl+C or SIGTERM while puzzles are made: what is made by then is written whole, and
// the tool then ends by the signal. Global because a signal handler can reach nothing else.
std::atomic<bool> stop_signalled(false);
volatile std::sig_atomic_t stop_signal = 0;
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int signal_number) {
  stop_signal = signal_number;
  stop_signalled.store(true);
}

// Catches the stop signals for the life of a run of making puzzles.
class StopSignals {
 public:
  StopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a write that the signal interrupts goes on
    sigaction(SIGINT, &action, &old_int_);
    sigaction(SIGTERM, &action, &old_term_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Ends the process by the signal that stopped the run, as its sender expects; nothing when
  // none did.
  static void EndByTheSignal() {
    if (!stop_signalled.load()) return;
    std::signal(stop_signal, SIG_DFL);
    std::raise(stop_signal);
  }

 private:
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

// The first seed of a run without --seed.
uint32_t FreshSeed() {
  // The standard allows a random_device that gives the same numbers in every run, so both halves
  // of the clock's count go into the mix as well.
  std::random_device device;
  const uint64_t now =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  std::seed_seq mix{device(), device(), static_cast<uint32_t>(now),
                    static_cast<uint32_t>(now >> 32)};
  uint32_t seed = 0;
  mix.generate(&seed, &seed + 1);
  return seed;
}

// Standard output through a buffer of its own; the first failed write is kept.
class Output {
 public:
  void Append(const std::string& text) { text_ += text; }
  // Writes out what is buffered, then `text`: a worker's text goes out without a copy.
  bool Write(const std::string& text) {
    if (!text_.empty()) Flush(true);
    if (!text.empty()) Put(text);
    return failed_ == 0;
  }
  // Writes out what is buffered once there is enough of it, or all of it when `all`.
  bool Flush(bool all) {
    if (failed_ != 0 || (!all && text_.size() < kChunk)) return failed_ == 0;
    Put(text_);
    text_.clear();
    return failed_ == 0;
  }
  // The exit status once everything is written: 0, or 1 with a message.
  int Finish() {
    Flush(true);
    if (failed_ == 0) return 0;
    std::fprintf(stderr, "tessera_board_gen: cannot write the output: %s\n",
                 std::generic_category().message(failed_).c_str());
    return 1;
  }

 private:
  void Put(const std::string& text) {
    if (failed_ != 0) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
      failed_ = errno != 0 ? errno : EIO;
    }
  }

  static constexpr size_t kChunk = 1 << 14;
  std::string text_;
  int failed_ = 0;
};

void PrintSpeed(double seconds, long long puzzles) {
  if (puzzles == 0) return;
  std::fprintf(stderr, "ms per puzzle: %.4f\n", 1000.0 * seconds / static_cast<double>(puzzles));
  std::fprintf(stderr, "puzzles per second: %.1f\n", static_cast<double>(puzzles) / seconds);
}

// Counts the tries of one rated puzzle's search into the run's, as they come, for the progress
// report.
class CountTries final : public tb::rated::SearchHook {
 public:
  explicit CountTries(std::atomic<uint64_t>& tried) : tried_(tried) {}
  void Checkpoint(const tb::rated::Search& search) override {
    if (search.tries == seen_) return;
    tried_.fetch_add(search.tries - seen_, std::memory_order_relaxed);
    seen_ = search.tries;
  }

 private:
  std::atomic<uint64_t>& tried_;
  uint64_t seen_ = 0;
};

// A rated puzzle into its job.
void MakeRated(const Options& options, Job& job, CountTries& hook) {
  const tb::rated::Puzzle made =
      tb::rated::MakePuzzle(options.range, options.symmetry, job.seed, stop_signalled, hook);
  job.stopped = !made.made;
  job.tries = made.tries;
  job.puzzle = made.givens;
  job.solution = made.solution;
  job.solutions = 1;
  job.rated = true;
  job.rating = made.rating;
  job.steps.clear();
  if (options.steps && made.made) tb::solver::RunLadder(job.puzzle, &job.steps);
}

// While a run of rated puzzles lasts, with --stats: a line now and then on standard error, at 1,
// 2, 4 ... seconds and then every minute, so that a rare range shows it is under way.
class ProgressLines {
 public:
  ProgressLines(const Options& options, const std::atomic<uint64_t>& tried,
                const std::atomic<long long>& made)
      : options_(options), tried_(tried), made_(made) {
    if (options.stats && options.rated) thread_ = std::thread([this] { Run(); });
  }
  ~ProgressLines() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_one();
    if (thread_.joinable()) thread_.join();
  }
  ProgressLines(const ProgressLines&) = delete;
  ProgressLines& operator=(const ProgressLines&) = delete;

 private:
  void Run() {
    const auto start = std::chrono::steady_clock::now();
    auto wait = std::chrono::seconds(1);
    auto next = start + wait;
    std::unique_lock lock(mutex_);
    while (!done_changed_.wait_until(lock, next, [this] { return done_; })) {
      const uint64_t tried = tried_.load(std::memory_order_relaxed);
      const long long made = made_.load(std::memory_order_relaxed);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::fprintf(
          stderr,
          "tessera_board_gen: %lld of %lld puzzles made, %llu tried (%.3g%% kept), "
          "%.0f s\n",
          made, options_.count, static_cast<unsigned long long>(tried),
          tried == 0 ? 0.0 : 100.0 * static_cast<double>(made) / static_cast<double>(tried),
          seconds);
      wait = std::min<std::chrono::seconds>(2 * wait, std::chrono::seconds(60));
      next += wait;
    }
  }

  const Options& options_;
  const std::atomic<uint64_t>& tried_;
  const std::atomic<long long>& made_;
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  std::thread thread_;
};

// Makes --count puzzles (or, with --unique-only, as many as it takes) and prints them.
int Make(const Options& options) {
  const tb::Level& level = tb::kLevels[options.level - 1];
  const uint32_t first_seed = options.seeded ? options.seed : FreshSeed();
  Output out;
  tb::gen::Tally tally;
  long long printed = 0;
  const std::vector<std::string> no_files;
  if (options.format == tb::gen::Format::Csv) out.Append(tb::gen::CsvHeader());
  const StopSignals stop_signals;
  std::atomic<uint64_t> tried(0);
  std::atomic<long long> made(0);
  const auto start = std::chrono::steady_clock::now();
  if (options.count > 0) {
    const ProgressLines progress(options, tried, made);
    // Without --unique-only the run makes exactly --count puzzles.
    const uint64_t end = options.unique_only ? UINT64_MAX : static_cast<uint64_t>(options.count);
    // A rated puzzle takes from one try to thousands: room for many ahead of a slow one keeps
    // the workers busy meanwhile.
    const int ahead = (options.rated ? 32 : 8) * options.threads;
    tb::gen::RunInOrder<Job>(
        options.threads, ahead,
        [&](uint64_t index, Job& job) {
          job.index = index;
          job.seed = static_cast<uint32_t>(first_seed + index);
          return index < end && !stop_signalled.load(std::memory_order_relaxed);
        },
        // The workers format the text too: it costs as much as solving an easy puzzle.
        [&](tb::AppState& state, Job& job) {
          if (options.rated) {
            CountTries hook(tried);
            MakeRated(options, job, hook);
            if (job.stopped) return;
          } else {
            tb::MakeSeededPuzzle(state, level, job.seed);
            job.puzzle = state.ProblemGrid;
            job.solution = state.SolutionGrid;
            tb::gen::Analyze(options, job);
          }
          tb::gen::Describe(options, no_files, job);
        },
        [&](uint64_t, Job& job) {
          if (job.stopped) return false;
          tally.Add(job);
          if (options.unique_only && job.solutions != 1) return true;
          out.Append(job.text);
          ++printed;
          made.store(printed, std::memory_order_relaxed);
          return out.Flush(false) && printed < options.count;
        });
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int status = out.Finish();
  if (options.stats) {
    std::fprintf(stderr, "first seed: %u\nthreads: %d\n", first_seed, options.threads);
    if (options.rated) {
      std::fprintf(stderr, "rated: %s, symmetry %s\n", options.range_text.c_str(),
                   tb::rated::InfoOf(options.symmetry).id);
    }
    tally.Print(stderr, false);
    PrintSpeed(seconds, tally.puzzles());
  }
  StopSignals::EndByTheSignal();
  return status;
}

// The input goes to the workers in chunks of its bytes, which they read, solve, tally and print
// into a text of their own: a puzzle takes well under a microsecond to solve when it is easy, so
// a thread that read or printed every puzzle would hold all the others up. The calling thread
// only reads the bytes, writes the texts and reports the faults, in order. A chunk is about a
// millisecond of work, far more than its hand-over, and small enough that memory stays low
// and many chunks share the work out on a short input.
size_t ChunkBytes(const Options& options) {
  if (options.steps) return size_t{4} << 10;  // the steps print some kilobytes a puzzle
  if (options.rate || options.format == tb::gen::Format::Grid) return size_t{16} << 10;
  return size_t{64} << 10;
}

struct Block {
  uint64_t index = 0;  // of the chunk
  tb::gen::Chunk chunk;
  tb::gen::ChunkReads read;
  std::vector<tb::PuzzleRead> faults;
  tb::gen::Job job;
  std::string text;
  tb::gen::Tally tally;
};

// A block with room for what a chunk of puzzle lines needs. Grown by doubling as it is first
// used, its buffers would be moved and freed some twenty times each while the run starts, and the
// large ones unmapped, which stops every thread of the process for a moment: on 15 threads a
// run of 100,000 easy puzzles took a sixth longer.
std::unique_ptr<Block> NewBlock(size_t chunk_bytes) {
  auto block = std::make_unique<Block>();
  block->read.reads.reserve(chunk_bytes / 82 + 1);
  block->text.reserve(chunk_bytes * 5 / 2);  // a line a puzzle with its solution and rating
  return block;
}

// Reads the puzzles of the files (or standard input) and prints each one solved.
int Solve(const Options& options) {
  // Each worker's first blocks come from a heap of its own, which malloc would grow a little at
  // a time, each growth holding up every page fault of the process while the run starts; taken
  // whole at once, the heap is only reserved, and the memory used stays the same. On 15 threads
  // 100,000 level-7 puzzles took 1.4 times as long without it, 1.5 million 1.04 times.
  mallopt(M_TOP_PAD, 64 << 20);  // NOLINT(concurrency-mt-unsafe): before the workers start
  tb::gen::Inputs inputs;
  const size_t chunk_bytes = ChunkBytes(options);
  if (!inputs.Open(options.files, chunk_bytes)) return 2;
  Output out;
  tb::gen::Tally tally;
  if (options.format == tb::gen::Format::Csv) out.Append(tb::gen::CsvHeader());
  tb::gen::ChunkReaders readers;
  tb::gen::ChunkCounts counts;  // only the grid format's titles need them
  const bool numbered = options.format == tb::gen::Format::Grid;
  long faults = 0;
  long file_lines = 0;  // of the file being written, before the chunk being written
  const auto start = std::chrono::steady_clock::now();
  // Blocks go by pointer: a hand-over then moves no puzzles.
  tb::gen::RunInOrder<std::unique_ptr<Block>>(
      options.threads, 4 * options.threads,
      [&](uint64_t index, std::unique_ptr<Block>& owned) {
        if (owned == nullptr) owned = NewBlock(chunk_bytes);
        owned->index = index;
        return inputs.Next(owned->chunk);
      },
      [&](tb::AppState&, std::unique_ptr<Block>& owned) {
        Block& block = *owned;
        readers.Read(block.index, block.chunk, block.read);
        tb::gen::ChunkCounts::Counts before;
        if (numbered) {
          tb::gen::ChunkCounts::Counts own{0, block.read.lines};
          for (const tb::PuzzleRead& read : block.read.reads) own.puzzles += read.ok ? 1 : 0;
          counts.Add(block.index, block.chunk.file_start, own);
          before = counts.Before(block.index);
        }
        block.faults.clear();
        block.text.clear();
        block.tally = {};
        Job& job = block.job;
        job.source = block.chunk.source;
        job.index = before.puzzles;  // the run's count where the titles need it, else the chunk's
        for (const tb::PuzzleRead& read : block.read.reads) {
          if (!read.ok) {
            block.faults.push_back(read);
            continue;
          }
          job.puzzle = read.givens;
          job.line = before.lines + read.line;
          tb::gen::Analyze(options, job);
          tb::gen::Describe(options, inputs.names(), job);
          block.text += job.text;
          block.tally.Add(job);
          ++job.index;
        }
      },
      [&](uint64_t, std::unique_ptr<Block>& owned) {
        const Block& block = *owned;
        if (block.chunk.file_start) file_lines = 0;
        for (const tb::PuzzleRead& fault : block.faults) {
          std::fprintf(stderr, "tessera_board_gen: %s:%ld: %s\n",
                       inputs.names()[block.chunk.source].c_str(), file_lines + fault.line,
                       fault.reason.c_str());
        }
        file_lines += block.read.lines;
        faults += static_cast<long>(block.faults.size());
        if (!block.chunk.after.empty()) std::fputs(block.chunk.after.c_str(), stderr);
        tally.Merge(block.tally);
        return out.Write(block.text);
      });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int status = out.Finish();
  if (options.stats) {
    std::fprintf(stderr, "threads: %d\nnot puzzles: %ld\n", options.threads, faults);
    tally.Print(stderr, true);
    PrintSpeed(seconds, tally.puzzles());
  }
  if (faults > 0 && status == 0) status = 1;
  return inputs.read_failed() ? 2 : status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const tb::gen::Parsed parsed = tb::gen::ParseArguments(argc, argv, options);
  if (parsed.action == tb::gen::Parsed::kRefuse) {
    std::fputs(parsed.text.c_str(), stderr);
    return parsed.status;
  }
  if (parsed.action == tb::gen::Parsed::kPrint) {
    Output out;
    out.Append(parsed.text);
    return out.Finish();
  }
  return options.solve ? Solve(options) : Make(options);
}
