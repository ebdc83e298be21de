// SPDX-License-Identifier: GPL-3.0-or-later
// tessera_board_gen --solve, --rate, --steps, --format and --stats, run as a user would: the
// input forms, what is printed for each puzzle, the faults and the exit statuses.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "solver/exact.h"
#include "storage/puzzle_text.h"
#include "tests/generator/run_tool.h"
#include "tests/solver/puzzles.h"
#include "tests/storage/temp_folder.h"

namespace tb {
namespace {

using solvertest::ToGrid;
using solvertest::ToText;

// Minimal puzzles made from a seed, each with its solution.
struct Puzzle {
  std::string givens, solution;
};
std::vector<Puzzle> MinimalPuzzles(int count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<Puzzle> puzzles;
  for (int i = 0; i < count; ++i) {
    const Grid solution = solvertest::RandomSolution(random);
    puzzles.push_back({ToText(solvertest::MinimalPuzzle(solution, random)), ToText(solution)});
  }
  return puzzles;
}

// "2.3" (1.0 to 5.4) or "beyond": a rating as the tool prints it.
bool IsRating(const std::string& text) {
  return text == "beyond" || (text.size() == 3 && text[0] >= '1' && text[0] <= '5' &&
                              text[1] == '.' && text[2] >= '0' && text[2] <= '9');
}

// A technique's one-word id: lower case and hyphens.
bool IsTechniqueId(const std::string& text) {
  return !text.empty() &&
         text.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos;
}

std::string Dotted(std::string digits) {
  for (char& c : digits) c = c == '0' ? '.' : c;
  return digits;
}

const char* const kSolved =
    "912856437437129856586347129843672915671985243295413768354791682728564391169238574";

// The fixture on which pointing is the ladder's first step.
const char* const kPointing =
    "060020080002100500000000400007085000000001000501600000400030960900004000000700300";

class ToolSolve : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = folder_.File(name);
    testing::WriteBytes(path, bytes);
    return path;
  }
  testing::TempFolder folder_;
};

TEST_F(ToolSolve, ReadsLinesGridsAndBoardFilesFromFilesOrStandardInput) {
  const std::vector<Puzzle> p = MinimalPuzzles(4, 1);
  const std::string lines =
      Write("lines.txt", Dotted(p[0].givens) + "\n\n" + p[1].givens + " from somewhere\n");
  std::string sdk = "#Asomeone\n#Da grid\n";
  for (int r = 0; r < 9; ++r) sdk += Dotted(p[2].givens).substr(9 * r, 9) + "\r\n";
  const std::string grid = Write("grid.sdk", sdk);
  // A board file with the givens fixed and a wrong digit entered: only the givens count.
  std::string digits = p[3].givens, fixed(81, 'f');
  for (int i = 0; i < 81; ++i) fixed[i] = digits[i] != '0' ? 't' : 'f';
  const size_t empty = digits.find('0');
  digits[empty] = p[3].solution[empty] == '9' ? '1' : static_cast<char>(p[3].solution[empty] + 1);
  const std::string board = Write("board.dat", digits + "\r\n" + fixed);
  ASSERT_EQ(testing::ReadBytes(board).size(), 164u);

  const Result r = RunTool({"--solve", lines, grid, board});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  std::vector<std::string> expected;
  for (const Puzzle& puzzle : p) expected.push_back(puzzle.givens + " " + puzzle.solution);
  EXPECT_EQ(Lines(r.out), expected);

  // The same from standard input, and with "-" for it between files.
  const std::string all = Write("all.txt", testing::ReadBytes(lines) + sdk);
  const Result in = RunTool({"--solve"}, Out::kPipe, TB_GEN_TOOL, all);
  ASSERT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(Lines(in.out), std::vector<std::string>(expected.begin(), expected.begin() + 3));
  const Result dash = RunTool({"--solve", board, "-"}, Out::kPipe, TB_GEN_TOOL, lines);
  EXPECT_EQ(Lines(dash.out), (std::vector<std::string>{expected[3], expected[0], expected[1]}));
}

TEST_F(ToolSolve, SaysWhenAPuzzleHasNoSolutionOrSeveral) {
  std::string clash(81, '0');
  clash[0] = clash[1] = '5';
  std::string stuck(81, '0');  // no clash, but cell 8 has no digit left
  for (int c = 0; c < 8; ++c) stuck[c] = static_cast<char>('1' + c);
  stuck[17] = '9';
  const std::string input =
      Write("odd.txt", clash + "\n" + stuck + "\n" + std::string(81, '0') + "\n" + kSolved + "\n");
  for (const char* threads : {"1", "4"}) {
    const Result r = RunTool({"--solve", "--rate", "--threads", threads, input});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out),
              (std::vector<std::string>{clash + " none - -", stuck + " none - -",
                                        std::string(81, '0') + " several - -",
                                        std::string(kSolved) + " " + kSolved + " 0.0 none"}));
  }
  const Result csv = RunTool({"--solve", "--format", "csv", input});
  EXPECT_EQ(Lines(csv.out),
            (std::vector<std::string>{"puzzle,solutions,solution,rating,hardest", clash + ",0,,,",
                                      stuck + ",0,,,", std::string(81, '0') + ",2,,,",
                                      std::string(kSolved) + ",1," + kSolved + ",,"}));
}

TEST_F(ToolSolve, ALineThatIsNoPuzzleIsReportedWithItsNumberAndTheRestIsSolved) {
  const std::vector<Puzzle> p = MinimalPuzzles(2, 2);
  const std::string input = Write("some.txt", p[0].givens + "\nnot a puzzle\n" +
                                                  p[1].givens.substr(0, 80) + "\n" + p[1].givens);
  const Result r = RunTool({"--solve", input});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{p[0].givens + " " + p[0].solution,
                                                    p[1].givens + " " + p[1].solution}));
  const std::vector<std::string> errors = Lines(r.err);
  ASSERT_EQ(errors.size(), 2u) << r.err;
  EXPECT_EQ(errors[0].rfind("tessera_board_gen: " + input + ":2: not a puzzle", 0), 0u)
      << errors[0];
  EXPECT_EQ(errors[1].rfind("tessera_board_gen: " + input + ":3: not a puzzle", 0), 0u)
      << errors[1];
  // From standard input the file is named so.
  const Result in = RunTool({"--solve"}, Out::kPipe, TB_GEN_TOOL, input);
  EXPECT_EQ(in.status, 1);
  EXPECT_NE(in.err.find("tessera_board_gen: (standard input):2: not a puzzle"), std::string::npos)
      << in.err;
}

TEST_F(ToolSolve, AFileThatCannotBeReadIsAnErrorWithStatusTwoBeforeAnythingIsSolved) {
  const std::vector<Puzzle> p = MinimalPuzzles(1, 3);
  const std::string good = Write("good.txt", p[0].givens + "\n");
  for (const std::string& bad : {folder_.File("missing.txt"), folder_.path()}) {
    const Result r = RunTool({"--solve", good, bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(r.err.rfind("tessera_board_gen: cannot read '" + bad + "': ", 0), 0u) << r.err;
  }
}

TEST_F(ToolSolve, ReadsMoreFilesThanTheProcessMayKeepOpen) {
  const std::vector<Puzzle> p = MinimalPuzzles(1, 6);
  std::vector<std::string> args{"--solve"};
  for (int i = 0; i < 100; ++i) {
    args.push_back(
        Write("board" + std::to_string(i) + ".dat", p[0].givens + "\r\n" + std::string(81, 't')));
  }
  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  rlimit few = saved;
  few.rlim_cur = 32;  // the tool starts with this limit too
  setrlimit(RLIMIT_NOFILE, &few);
  const Result r = RunTool(args);
  setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), std::vector<std::string>(100, p[0].givens + " " + p[0].solution));
}

TEST_F(ToolSolve, RatesByTheHardestStepAndLogsTheStepsInPlainWords) {
  const std::string input = Write("pointing.txt", std::string(kPointing) + "\n");
  const Result rated = RunTool({"--solve", "--rate", input});
  ASSERT_EQ(rated.status, 0) << rated.err;
  const std::vector<std::string> fields = [&] {
    std::istringstream words(rated.out);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    return w;
  }();
  ASSERT_EQ(fields.size(), 4u) << rated.out;
  EXPECT_EQ(fields[0], kPointing);
  EXPECT_TRUE(IsRating(fields[2])) << fields[2];
  EXPECT_NE(fields[3], "-");

  const Result steps = RunTool({"--solve", "--steps", input});
  const std::vector<std::string> lines = Lines(steps.out);
  ASSERT_GE(lines.size(), 2u) << steps.out;
  EXPECT_EQ(lines[0].substr(0, 81), kPointing);
  EXPECT_EQ(
      lines[1],
      "  1. pointing: the 6s of box 3 lie in column 9 (r2c9, r3c9); removes 6 from r4c9, r5c9");
  // Each placement the log names agrees with the solution printed; the log ends with the board
  // full or says it is beyond the ladder.
  const std::string solution = lines[0].substr(82, 81);
  int placed = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind("  " + std::to_string(i) + ". ", 0) == 0 ||
                  lines[i].rfind("  beyond the ladder: ", 0) == 0,
              true)
        << lines[i];
    // A placement ends in "r5c8 = 6".
    const std::string& line = lines[i];
    const size_t at = line.size() - 8;
    if (line.size() < 8 || line.compare(at + 4, 3, " = ") != 0) continue;
    ASSERT_TRUE(line[at] == 'r' && line[at + 2] == 'c') << line;
    const int cell = 9 * (line[at + 1] - '1') + line[at + 3] - '1';
    EXPECT_EQ(solution[cell], line.back()) << line;
    ++placed;
  }
  const int empty = static_cast<int>(std::count(kPointing, kPointing + 81, '0'));
  if (lines.back().rfind("  beyond", 0) == 0) {
    EXPECT_EQ(lines.back(),
              "  beyond the ladder: " + std::to_string(empty - placed) + " empty cells left");
  } else {
    EXPECT_EQ(placed, empty);
  }
}

TEST_F(ToolSolve, JsonHasTheCsvFieldsAndTheStepsAsObjects) {
  const std::string input = Write(
      "two.txt", std::string(kPointing) + "\n" + kSolved + "\n" + std::string(81, '0') + "\n");
  const Result r = RunTool({"--solve", "--format", "json", "--rate", "--steps", input});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind(std::string("{\"puzzle\":\"") + kPointing + "\",\"solutions\":1,", 0),
            0u)
      << lines[0];
  EXPECT_NE(lines[0].find(
                "\"steps\":[{\"technique\":\"pointing\",\"text\":\"pointing: the 6s of box 3 lie "
                "in column 9 (r2c9, r3c9); removes 6 from r4c9, r5c9\",\"units\":[\"box "
                "3\",\"column 9\"],\"cells\":[\"r2c9\",\"r3c9\"],\"digits\":[6],\"remove\":[{"
                "\"cell\":\"r4c9\",\"digit\":6},{\"cell\":\"r5c9\",\"digit\":6}]}"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("\"place\":{\"cell\":\"r"), std::string::npos);
  EXPECT_EQ(lines[1], std::string("{\"puzzle\":\"") + kSolved +
                          "\",\"solutions\":1,\"solution\":\"" + kSolved +
                          "\",\"rating\":0.0,\"hardest\":\"none\",\"steps\":[]}");
  EXPECT_EQ(lines[2], "{\"puzzle\":\"" + std::string(81, '0') +
                          "\",\"solutions\":2,\"solution\":null,\"rating\":null,\"hardest\":null,"
                          "\"steps\":[]}");
}

TEST_F(ToolSolve, TheGridFormatShowsThePuzzleAndItsSolutionForPeople) {
  const std::string input = Write("one.txt", std::string(kPointing) + "\n");
  const Result r = RunTool({"--solve", "--format", "grid", input});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 13u) << r.out;
  EXPECT_EQ(lines[0], "# puzzle 1, " + input + " line 1: one solution");
  EXPECT_EQ(lines[1], ". 6 . | . 2 . | . 8 .    3 6 5 | 4 2 7 | 1 8 9");
  EXPECT_EQ(lines[4], "------+-------+------    ------+-------+------");
  EXPECT_EQ(lines[12], "");
}

TEST_F(ToolSolve, OneAndFifteenThreadsPrintTheSameInTheOrderOfTheInput) {
  const std::vector<Puzzle> p = MinimalPuzzles(300, 4);
  std::string text;
  for (size_t i = 0; i < p.size(); ++i) {
    text += (i % 2 == 0 ? p[i].givens : Dotted(p[i].givens)) + "\n";
    if (i % 97 == 0) text += "junk\n";
  }
  const std::string input = Write("many.txt", text);
  for (const char* format : {"line", "json"}) {
    const Result one = RunTool({"--solve", "--rate", "--format", format, "--threads", "1", input});
    const Result many =
        RunTool({"--solve", "--rate", "--format", format, "--threads", "15", input});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(many.status, 1);
    ASSERT_EQ(Lines(one.out).size(), p.size());
    EXPECT_EQ(many.out, one.out) << format;
    EXPECT_EQ(many.err, one.err) << format;
  }
  const std::vector<std::string> lines = Lines(RunTool({"--solve", "--threads", "15", input}).out);
  ASSERT_EQ(lines.size(), p.size());
  for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(lines[i], p[i].givens + " " + p[i].solution);
}

// A long text of every form, mixed as puzzle makers' files mix them: grids (some with a comment
// between their rows) and board texts all through it, so that wherever the tool cuts its input
// some are cut; faults, grids cut short or broken, puzzles with no solution or several; LF, CR LF
// and CR line ends; and two stretches of grids alone, longer than the tool reads at a time.
std::string MixedText(const std::vector<Puzzle>& p, size_t bytes, uint32_t seed) {
  std::mt19937 random(seed);
  size_t next = 0;
  auto puzzle = [&]() -> const Puzzle& { return p[next++ % p.size()]; };
  auto grid = [&](const std::string& givens, const std::string& end, int rows) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
      text += Dotted(givens).substr(9 * r, 9) + end;
      if (r == 4 && random() % 2 == 0) text += "# half way" + end;
    }
    return text;
  };
  std::string text = "\xEF\xBB\xBF# every form\n";
  const char* const ends[] = {"\n", "\r\n", "\r"};
  bool grids_alone[2] = {false, false};
  while (text.size() < bytes) {
    for (int k = 0; k < 2; ++k) {
      if (grids_alone[k] || text.size() < bytes * (k + 1) / 3) continue;
      grids_alone[k] = true;
      for (int i = 0; i < 800; ++i)
        text += "#A grid " + std::to_string(i) + "\n" + grid(puzzle().givens, "\n", 9);
      text += grid(puzzle().givens, "\n", 3) + "12345678\n" + grid(puzzle().givens, "\n", 9);
    }
    const std::string end = ends[random() % 3];
    const int kind = static_cast<int>(random() % 200);
    const Puzzle& one = puzzle();
    if (kind < 80) {
      text += one.givens + end;
    } else if (kind < 110) {
      text += Dotted(one.givens) + " from a collection" + end;
    } else if (kind < 150) {
      text += grid(one.givens, end, 9) + end;
    } else if (kind < 190) {
      // A board file's text with a digit entered beside the givens: only the givens count.
      std::string digits = one.givens, fixed(81, 'f');
      for (int i = 0; i < 81; ++i) fixed[i] = digits[i] != '0' ? 't' : 'f';
      const size_t empty = digits.find('0');
      digits[empty] = one.solution[empty];
      text += digits + "\r\n" + fixed + "\r\n";
    } else if (kind < 193) {
      text += "not a puzzle" + end;
    } else if (kind < 196) {
      text += grid(one.givens, end, 5) + puzzle().givens + end;  // a grid cut short
    } else if (kind < 198) {
      text += grid(one.givens, end, 3) + "12345678" + end + grid(one.givens, end, 6);
    } else if (kind < 199) {
      text += std::string(81, '0') + end;  // several solutions
    } else {
      text += "55" + std::string(79, '.') + end;  // none
    }
  }
  return text;
}

// What --solve prints for the files, and on standard error, worked out from one reader of
// each whole text and the solver; the grid format's titles without the words after the line.
struct Expected {
  std::string out, err;
  std::vector<std::string> titles;
};
Expected SolvedByOneReader(const std::vector<std::pair<std::string, std::string>>& files) {
  Expected expected;
  for (const auto& [name, text] : files) {
    for (const PuzzleRead& read : ReadPuzzleText(text)) {
      const std::string at = name + ":" + std::to_string(read.line);
      if (!read.ok) {
        expected.err += "tessera_board_gen: " + at + ": " + read.reason + "\n";
        continue;
      }
      Grid solution{};
      const int count = solver::CountSolutions(read.givens, 2, &solution);
      expected.out += ToText(read.givens) +
                      (count == 1   ? " " + ToText(solution)
                       : count == 0 ? " none"
                                    : " several") +
                      "\n";
      expected.titles.push_back("# puzzle " + std::to_string(expected.titles.size() + 1) + ", " +
                                name + " line " + std::to_string(read.line) + ":");
    }
  }
  return expected;
}

TEST_F(ToolSolve, ALargeMixedInputPrintsWhatOneReaderOfItReadsOnAnyNumberOfThreads) {
  const std::vector<Puzzle> p = MinimalPuzzles(300, 8);
  const std::string big_text = MixedText(p, 600000, 9);
  const std::string small_text = MixedText(p, 3000, 10);
  const std::string big = Write("big.txt", big_text), small = Write("small.txt", small_text);
  const Expected expected =
      SolvedByOneReader({{big, big_text}, {small, small_text}, {big, big_text}});
  ASSERT_GT(expected.titles.size(), 10000u);
  ASSERT_GT(Lines(expected.err).size(), 50u);
  for (const char* threads : {"1", "8"}) {
    const Result r = RunTool({"--solve", "--threads", threads, big, small, big});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out == expected.out) << threads << " threads";  // megabytes: no diff shown
    EXPECT_EQ(r.err, expected.err) << threads << " threads";
  }

  // Every format, rated: the same bytes on one thread and on eight.
  for (const char* format : {"grid", "csv", "json"}) {
    const std::vector<std::string> args{"--solve", "--rate", "--format", format, big, small, big};
    std::vector<std::string> one = args, eight = args;
    one.insert(one.begin() + 1, {"--threads", "1"});
    eight.insert(eight.begin() + 1, {"--threads", "8"});
    const Result r1 = RunTool(one), r8 = RunTool(eight);
    EXPECT_EQ(r1.status, 1);
    EXPECT_TRUE(r8.out == r1.out) << format;
    EXPECT_EQ(r8.err, expected.err) << format;
    EXPECT_EQ(r1.err, expected.err) << format;
    if (std::string(format) != "grid") continue;
    // The titles number the puzzles through all the files and give each one's line.
    std::vector<std::string> titles;
    for (const std::string& line : Lines(r8.out)) {
      if (line.rfind("# puzzle ", 0) == 0) titles.push_back(line.substr(0, line.find(':') + 1));
    }
    EXPECT_EQ(titles, expected.titles);
  }

  // The steps, whose chunks are the smallest, on a shorter part.
  const std::string part = Write("part.txt", big_text.substr(0, 60000));
  const Result s1 = RunTool({"--solve", "--steps", "--threads", "1", part});
  const Result s8 = RunTool({"--solve", "--steps", "--threads", "8", part});
  EXPECT_GT(s1.out.size(), 1000000u);
  EXPECT_TRUE(s8.out == s1.out);
  EXPECT_EQ(s8.err, s1.err);
}

TEST_F(ToolSolve, StatsReportTheCountsTechniquesAndRatingsOnStandardError) {
  const std::vector<Puzzle> p = MinimalPuzzles(20, 5);
  std::string text = "junk\n" + std::string(81, '0') + "\n";
  for (const Puzzle& puzzle : p) text += puzzle.givens + "\n";
  const Result r = RunTool({"--solve", "--stats", Write("stats.txt", text)});
  EXPECT_EQ(r.status, 1);
  for (const char* key :
       {"threads: ", "not puzzles: 1\n", "read: 21\n", "no solution: 0\n", "one solution: 20\n",
        "several solutions: 1\n", "givens: min ",
        "hardest technique (of 20 puzzles with one solution):\n", "  hidden-single-box    1.2 ",
        "  beyond-the-ladder ", "rating (of ", "ms per puzzle: ", "puzzles per second: "}) {
    EXPECT_NE(r.err.find(key), std::string::npos) << key << "\n" << r.err;
  }
  // The report does not change what is printed.
  const Result plain = RunTool({"--solve", folder_.File("stats.txt")});
  EXPECT_EQ(plain.out, r.out);
}

TEST_F(ToolSolve, AnOutputThatCannotBeWrittenIsStatusOne) {
  const std::string input = Write("one.txt", std::string(kPointing) + "\n");
  const Result r = RunTool({"--solve", input}, Out::kFull);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("tessera_board_gen: cannot write the output: ", 0), 0u) << r.err;
}

// Made puzzles: the same puzzles with their ratings, the formats, the report.
TEST(ToolRate, MadePuzzlesAreTheSameWithTheirRatingsAndInEveryFormat) {
  const Result plain = RunTool({"--level", "6", "--count", "12", "--seed", "42", "--solution"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::vector<std::string> made = Lines(plain.out);
  ASSERT_EQ(made.size(), 12u);
  const Result rated =
      RunTool({"--level", "6", "--count", "12", "--seed", "42", "--solution", "--rate"});
  const std::vector<std::string> lines = Lines(rated.out);
  ASSERT_EQ(lines.size(), 12u);
  const Result csv = RunTool({"--level", "6", "--count", "12", "--seed", "42", "--format", "csv"});
  const std::vector<std::string> rows = Lines(csv.out);
  ASSERT_EQ(rows.size(), 13u);
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, 163), made[i]);
    const int solutions = solver::CountSolutions(ToGrid(made[i]), 2);
    const std::string rating = lines[i].substr(164);
    if (solutions == 1) {
      const size_t blank = rating.find(' ');
      ASSERT_NE(blank, std::string::npos) << rating;
      EXPECT_TRUE(IsRating(rating.substr(0, blank))) << rating;
      EXPECT_TRUE(IsTechniqueId(rating.substr(blank + 1))) << rating;
      EXPECT_EQ(rows[i + 1], made[i].substr(0, 81) + ",1," + made[i].substr(82) + ",,");
    } else {
      EXPECT_EQ(rating, "- -");
      EXPECT_EQ(rows[i + 1], made[i].substr(0, 81) + ",2,,,");
    }
  }
  const Result stats = RunTool({"--level", "7", "--count", "40", "--seed", "1", "--stats"});
  for (const char* key : {"first seed: 1\n", "made: 40\n", "hardest technique (of ",
                          "  full-house ", "rating (of "}) {
    EXPECT_NE(stats.err.find(key), std::string::npos) << key << "\n" << stats.err;
  }
}

}  // namespace
}  // namespace tb
