// SPDX-License-Identifier: GPL-3.0-or-later
#include "generator/tool/arguments.h"

#include <algorithm>
#include <thread>

namespace tb::gen {
namespace {

constexpr const char* kUsage =
    "Usage: tessera_board_gen [options]\n"
    "Makes number-place puzzles the way tessera_board's generate command does.\n"
    "\n"
    "Options:\n"
    "  --level L      difficulty level 1..7 (default 1)\n"
    "  --count N      number of puzzles to print (default 1)\n"
    "  --seed S       the first seed, 0..4294967295: puzzle i of the run (counted from 0) is\n"
    "                 made from std::mt19937 seeded with S + i (mod 2^32), so it is what\n"
    "                 --seed S+i --count 1 prints, on any number of threads and any machine;\n"
    "                 without --seed the first seed is drawn from the system's random device\n"
    "                 mixed with the clock, and every run differs\n"
    "  --solution     follow each puzzle with a blank and its complete grid\n"
    "  --unique-only  print only puzzles with exactly one solution; the others are made and\n"
    "                 skipped, keeping their seeds\n"
    "  --stats        report on standard error: the first seed, the threads, puzzles made,\n"
    "                 how many have one solution, givens per puzzle and time per puzzle\n"
    "  --threads T    make the puzzles on T threads, 1..64 (default: as many as the processor\n"
    "                 runs at once); the output is the same for every T\n"
    "  --version      print the program's name and version\n"
    "  --help         show this text\n"
    "\n"
    "Each puzzle is one line of 81 digits, row by row, 0 for an empty cell.\n"
    "\n"
    "The levels are the program's: their puzzles keep 52 to 68 givens (the median of a level;\n"
    "49 to 73 at most), and 98.6% (level 7) to 100% (levels 1 and 2) of them have a single\n"
    "solution. Generators that remove givens while a solver proves the solution unique, such as\n"
    "qqwing, make puzzles of about 25 givens that always have one: puzzles per second of the\n"
    "two compare different kinds of puzzle.\n"
    "\n"
    "Exit status: 0 done, 1 the output could not be written, 2 bad arguments.\n";

Parsed Refuse(const std::string& message) {
  return {Parsed::kRefuse, "tessera_board_gen: " + message + "\nTry 'tessera_board_gen --help'.\n",
          2};
}

}  // namespace

int DefaultThreads() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware == 0 ? 1 : static_cast<int>(std::min<unsigned>(hardware, kMostThreads));
}

std::string UsageText() { return kUsage; }

std::string VersionText() { return std::string("tessera_board_gen ") + TB_VERSION + "\n"; }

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

Parsed ParseArguments(int argc, const char* const* argv, Options& options) {
  options.threads = DefaultThreads();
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
    if (!takes_value && has_value) return Refuse("option " + std::string(arg) + " takes no value");
    if (takes_value && !has_value) {
      if (i + 1 >= argc) return Refuse("option " + std::string(arg) + " needs a value");
      value = argv[++i];
    }
    unsigned long long number = 0;
    if (arg == "--help" || arg == "-h") {
      return {Parsed::kPrint, UsageText(), 0};
    } else if (arg == "--version") {
      return {Parsed::kPrint, VersionText(), 0};
    } else if (arg == "--level") {
      if (!ParseNumber(value, 7, number) || number < 1)
        return Refuse("--level must be a whole number from 1 to 7, not '" + std::string(value) +
                      "'");
      options.level = static_cast<int>(number);
    } else if (arg == "--count") {
      if (!ParseNumber(value, kMostPuzzles, number))
        return Refuse("--count must be a whole number of 0 or more, not '" + std::string(value) +
                      "'");
      options.count = static_cast<long long>(number);
    } else if (arg == "--seed") {
      if (!ParseNumber(value, 4294967295ULL, number))
        return Refuse("--seed must be a whole number from 0 to 4294967295, not '" +
                      std::string(value) + "'");
      options.seeded = true;
      options.seed = static_cast<uint32_t>(number);
    } else if (arg == "--threads") {
      if (!ParseNumber(value, kMostThreads, number) || number < 1)
        return Refuse("--threads must be a whole number from 1 to " + std::to_string(kMostThreads) +
                      ", not '" + std::string(value) + "'");
      options.threads = static_cast<int>(number);
    } else if (arg == "--solution") {
      options.solution = true;
    } else if (arg == "--unique-only") {
      options.unique_only = true;
    } else if (arg == "--stats") {
      options.stats = true;
    } else {
      return Refuse("unknown option '" + std::string(arg) + "'");
    }
  }
  return {};
}

}  // namespace tb::gen
