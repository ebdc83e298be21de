// SPDX-License-Identifier: GPL-3.0-or-later
// tessera_board_gen: makes puzzles the way the program's generate command does, for puzzle makers
// and batch use.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/app_state.h"
#include "core/hooks.h"
#include "core/random.h"
#include "generator/engine.h"
#include "generator/generator.h"
#include "generator/parallel_generator.h"
#include "generator/random_stream.h"
#include "generator/tool/solver.h"

namespace {

constexpr const char* kUsage =
    "Usage: tessera_board_gen [options]\n"
    "Makes number-place puzzles the way tessera_board's generate command does.\n"
    "\n"
    "Options:\n"
    "  --level L      difficulty level 1..7 (default 1)\n"
    "  --count N      number of puzzles to print (default 1)\n"
    "  --seed S       seed the random stream with S (0..4294967295): the same seed and level\n"
    "                 always give the same puzzles; without it every run differs\n"
    "  --solution     follow each puzzle with a blank and its complete grid\n"
    "  --unique-only  print only puzzles with exactly one solution, making more as needed\n"
    "  --stats        report on standard error: puzzles made, how many have one solution,\n"
    "                 givens per puzzle, time per puzzle, random draws used and the time the\n"
    "                 random source alone takes for them\n"
    "  --threads T    make the puzzles on T threads, 1..64 (default: as many as the processor\n"
    "                 runs at once); the puzzles are the same for every T\n"
    "  --help         show this text\n"
    "\n"
    "Each puzzle is one line of 81 digits, row by row, 0 for an empty cell.\n"
    "Exit status: 0 done, 2 bad arguments, 1 when --stats finds a puzzle made differently the\n"
    "second time (a fault of the generator).\n";

constexpr int kMostThreads = 64;

int DefaultThreads() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware == 0 ? 1 : static_cast<int>(std::min<unsigned>(hardware, kMostThreads));
}

struct Options {
  int level = 1;
  long long count = 1;
  bool seeded = false;
  uint32_t seed = 0;
  bool solution = false;
  bool unique_only = false;
  bool stats = false;
  int threads = DefaultThreads();
};

int BadArguments(const std::string& message) {
  std::fprintf(stderr, "tessera_board_gen: %s\nTry 'tessera_board_gen --help'.\n", message.c_str());
  return 2;
}

// Whole decimal numbers only: no sign, no blanks, no suffix.
bool ParseNumber(std::string_view text, unsigned long long max, unsigned long long& value) {
  if (text.empty() || text.size() > 20) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (digit > max || value > (max - digit) / 10) return false;  // max - digit must not wrap
    value = value * 10 + digit;
  }
  return true;
}

// Returns -1 to go on, else the exit status.
int ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    bool has_value = false;
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      has_value = true;
    }
    const bool takes_value =
        arg == "--level" || arg == "--count" || arg == "--seed" || arg == "--threads";
    if (!takes_value && has_value)
      return BadArguments("option " + std::string(arg) + " takes no value");
    if (takes_value && !has_value) {
      if (i + 1 >= argc) return BadArguments("option " + std::string(arg) + " needs a value");
      value = argv[++i];
    }
    unsigned long long number = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--level") {
      if (!ParseNumber(value, 7, number) || number < 1) {
        return BadArguments("--level must be a whole number from 1 to 7, not '" +
                            std::string(value) + "'");
      }
      options.level = static_cast<int>(number);
    } else if (arg == "--count") {
      if (!ParseNumber(value, 1000000000000ULL, number)) {
        return BadArguments("--count must be a whole number of 0 or more, not '" +
                            std::string(value) + "'");
      }
      options.count = static_cast<long long>(number);
    } else if (arg == "--seed") {
      if (!ParseNumber(value, 4294967295ULL, number)) {
        return BadArguments("--seed must be a whole number from 0 to 4294967295, not '" +
                            std::string(value) + "'");
      }
      options.seeded = true;
      options.seed = static_cast<uint32_t>(number);
    } else if (arg == "--threads") {
      if (!ParseNumber(value, kMostThreads, number) || number < 1) {
        return BadArguments("--threads must be a whole number from 1 to " +
                            std::to_string(kMostThreads) + ", not '" + std::string(value) + "'");
      }
      options.threads = static_cast<int>(number);
    } else if (arg == "--solution") {
      options.solution = true;
    } else if (arg == "--unique-only") {
      options.unique_only = true;
    } else if (arg == "--stats") {
      options.stats = true;
    } else {
      return BadArguments("unknown option '" + std::string(arg) + "'");
    }
  }
  return -1;
}

uint32_t FreshSeed() {
  std::random_device device;
  const uint64_t now =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  std::seed_seq mix{device(), device(), static_cast<uint32_t>(now),
                    static_cast<uint32_t>(now >> 32)};
  uint32_t seed = 0;
  mix.generate(&seed, &seed + 1);
  return seed;
}

// Counts the draws of a stream, for the report.
class CountingRandom final : public tb::RandomSource {
 public:
  explicit CountingRandom(uint32_t seed) : inner_(seed) {}
  double RandomUnit() override {
    ++draws_;
    return inner_.RandomUnit();
  }
  uint64_t draws() const { return draws_; }

 private:
  tb::Mt19937Random inner_;
  uint64_t draws_ = 0;
};

void PrepareLevel(tb::AppState& state, int level) {
  const tb::HoleLimits limits = tb::HoleLimitsForLevel(level);
  state.Difficulty = static_cast<uint8_t>(level);
  state.MinHolesPerBox = limits.min_holes;
  state.MaxHolesPerBox = limits.max_holes;
  state.SolutionGrid.fill(0);
  state.ProblemGrid.fill(0);
}

// One puzzle, as the generate command makes it: an empty board, the complete grid, the digging.
void MakePuzzle(tb::AppState& state, tb::GeneratorHooks& hooks, int level) {
  PrepareLevel(state, level);
  tb::BuildSolutionGrid(state, hooks);
  tb::DigHoles(state, hooks);
}

// The same on the generator's threads.
void MakePuzzle(tb::AppState& state, tb::BufferedMt19937& stream, tb::ParallelGenerator& generator,
                int level) {
  PrepareLevel(state, level);
  generator.BuildSolutionGrid(state, stream);
  generator.DigHoles(state, stream);
}

void AppendGrid(std::string& out, const tb::Grid& grid) {
  for (uint8_t d : grid) out.push_back(static_cast<char>('0' + d));
}

volatile uint32_t draw_sink;  // keeps the timed draws from being optimised away
volatile double plain_sink;

// The draws alone, read the way the generator reads them: through a cursor held in a local. A
// function of its own, so that how fast the loop runs does not hang on how main's code is laid out.
[[gnu::noinline]] uint32_t ReadDraws(tb::BufferedMt19937& stream, uint64_t draws) {
  uint32_t sink = 0;
  tb::engine::Draws<tb::BufferedMt19937> cursor(stream);
  for (uint64_t i = 0; i < draws; ++i) sink += cursor.Next24();
  return sink;
}

// The same number of r values straight from std::mt19937, each (g() >> 8) * 2^-24 in double.
[[gnu::noinline]] double ReadPlainDraws(uint32_t seed, uint64_t draws) {
  tb::Mt19937Random plain(seed);
  double sink = 0;
  for (uint64_t i = 0; i < draws; ++i) sink += plain.RandomUnit();
  return sink;
}

int Givens(const tb::Grid& grid) {
  return static_cast<int>(
      std::count_if(grid.begin(), grid.end(), [](uint8_t d) { return d != 0; }));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int status = ParseArguments(argc, argv, options); status >= 0) return status;
  const uint32_t seed = options.seeded ? options.seed : FreshSeed();

  tb::BufferedMt19937 random(seed);
  tb::NoYield yield;
  tb::NoProgress progress;
  tb::AppState state;
  tb::ParallelGenerator generator(options.threads);

  std::string out;
  std::vector<int> givens;
  std::vector<tb::Grid> made_puzzles;  // kept for the draw count of the report
  long long printed = 0, unique = 0;
  double generating_seconds = 0;
  while (printed < options.count) {
    const auto start = std::chrono::steady_clock::now();
    MakePuzzle(state, random, generator, options.level);
    generating_seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bool print = true;
    if (options.unique_only || options.stats) {
      const bool one = tb::CountSolutions(state.ProblemGrid.data(), 2) == 1;
      unique += one;
      print = one || !options.unique_only;
    }
    if (options.stats) {
      givens.push_back(Givens(state.ProblemGrid));
      made_puzzles.push_back(state.ProblemGrid);
    }
    if (!print) continue;
    AppendGrid(out, state.ProblemGrid);
    if (options.solution) {
      out.push_back(' ');
      AppendGrid(out, state.SolutionGrid);
    }
    out.push_back('\n');
    ++printed;
    if (out.size() >= (1u << 16)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);

  if (options.stats) {
    const size_t made = givens.size();
    std::fprintf(stderr, "made: %zu\nunique: %lld\n", made, unique);
    if (made > 0) {
      std::vector<int> sorted = givens;
      std::sort(sorted.begin(), sorted.end());
      std::fprintf(stderr, "givens: min %d median %d max %d\n", sorted.front(), sorted[made / 2],
                   sorted.back());
      std::fprintf(stderr, "ms per puzzle: %.4f\n", 1000.0 * generating_seconds / made);
      std::fprintf(stderr, "puzzles per second: %.1f\n", made / generating_seconds);

      // The same stream again through a counting source: the draws used, and a check that the
      // puzzles come out the same through the generic hooks.
      CountingRandom counting(seed);
      tb::GeneratorHooks counted{yield, counting, progress};
      tb::AppState replay;
      for (size_t i = 0; i < made; ++i) {
        MakePuzzle(replay, counted, options.level);
        if (replay.ProblemGrid != made_puzzles[i]) {
          std::fprintf(stderr, "tessera_board_gen: puzzle %zu differs when made again\n", i + 1);
          return 1;
        }
      }
      // The same number of draws from the same stream, with nothing else: the best of three.
      const uint64_t draws = counting.draws();
      double floor_seconds = 0;
      for (int round = 0; round < 3; ++round) {
        tb::BufferedMt19937 alone(seed);
        const auto start = std::chrono::steady_clock::now();
        const uint32_t sink = ReadDraws(alone, draws);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        draw_sink = sink;
        if (round == 0 || seconds < floor_seconds) floor_seconds = seconds;
      }
      std::fprintf(stderr, "draws per puzzle: %.1f\n", static_cast<double>(draws) / made);
      std::fprintf(stderr, "random source alone, ms per puzzle: %.4f\n",
                   1000.0 * floor_seconds / made);
      std::fprintf(stderr, "times the random source alone: %.2f\n",
                   floor_seconds > 0 ? generating_seconds / floor_seconds : 0.0);
      // Beside it, the plain source the stream stands in for: one std::mt19937 call per r.
      double plain_seconds = 0;
      for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        plain_sink = ReadPlainDraws(seed, draws);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (round == 0 || seconds < plain_seconds) plain_seconds = seconds;
      }
      std::fprintf(stderr, "plain std::mt19937 alone, ms per puzzle: %.4f\n",
                   1000.0 * plain_seconds / made);
    }
  }
  return 0;
}
