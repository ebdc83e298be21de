// SPDX-License-Identifier: GPL-3.0-or-later
// tessera_board_gen run as a user runs it: its output, its exit status, its messages.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generator/tool/solver.h"
#include "tests/generator/test_hooks.h"

extern char** environ;

namespace tb {
namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

Result RunTool(const std::vector<std::string>& args) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
  std::vector<char*> argv;
  std::string program = TB_GEN_TOOL;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  Result result;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned == 0) {
    result.out = ReadAll(out_pipe[0]);  // small enough for err not to fill its pipe meanwhile
    result.err = ReadAll(err_pipe[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  close(out_pipe[0]);
  close(err_pipe[0]);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A printed grid as the model's cells.
Grid ToGrid(const std::string& digits) {
  Grid g{};
  for (size_t i = 0; i < g.size() && i < digits.size(); ++i)
    g[i] = static_cast<uint8_t>(digits[i] - '0');
  return g;
}

int SolutionsOf(const std::string& puzzle) {
  uint8_t cells[81];
  for (int i = 0; i < 81; ++i) cells[i] = static_cast<uint8_t>(puzzle[i] - '0');
  return CountSolutions(cells, 2);
}

TEST(GeneratorTool, HelpDescribesEveryOptionAndSucceeds) {
  const Result r = RunTool({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: tessera_board_gen", 0), 0u) << r.out;
  for (const char* option : {"--level", "--count", "--seed", "--solution", "--unique-only",
                             "--stats", "--threads", "--help"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
  EXPECT_TRUE(r.err.empty());
}

TEST(GeneratorTool, PrintsOneLineOfEightyOneDigitsPerPuzzleAndTheSolutionOnRequest) {
  const Result plain = RunTool({"--level", "3", "--count", "5", "--seed", "42"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_TRUE(plain.err.empty());
  const auto puzzles = Lines(plain.out);
  ASSERT_EQ(puzzles.size(), 5u);
  for (const auto& p : puzzles) {
    ASSERT_EQ(p.size(), 81u);
    EXPECT_EQ(p.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_NE(p.find('0'), std::string::npos);
  }

  const Result with = RunTool({"--level=3", "--count=5", "--seed=42", "--solution"});
  ASSERT_EQ(with.status, 0) << with.err;
  const auto lines = Lines(with.out);
  ASSERT_EQ(lines.size(), 5u);
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].size(), 163u);
    EXPECT_EQ(lines[i].substr(0, 81), puzzles[i]);  // same stream, same puzzles
    EXPECT_EQ(lines[i][81], ' ');
    const std::string solution = lines[i].substr(82);
    EXPECT_TRUE(gentest::IsCompleteGrid(ToGrid(solution))) << solution;
    for (int c = 0; c < 81; ++c) {
      if (puzzles[i][c] != '0') {
        EXPECT_EQ(puzzles[i][c], solution[c]);
      }
    }
  }
}

TEST(GeneratorTool, TheSameSeedGivesTheSamePuzzlesAndNoSeedDiffersEachRun) {
  const Result a = RunTool({"--level", "5", "--count", "3", "--seed", "7"});
  const Result b = RunTool({"--count", "3", "--seed", "7", "--level", "5"});
  const Result c = RunTool({"--level", "5", "--count", "3", "--seed", "8"});
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out, c.out);
  // Two unseeded runs started right after each other.
  const Result d = RunTool({"--count", "2"});
  const Result e = RunTool({"--count", "2"});
  ASSERT_EQ(d.status, 0);
  EXPECT_EQ(Lines(d.out).size(), 2u);
  EXPECT_NE(d.out, e.out);
}

TEST(GeneratorTool, TheNumberOfThreadsDoesNotChangeThePuzzles) {
  const Result one = RunTool({"--level", "6", "--count", "8", "--seed", "11", "--threads", "1"});
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(Lines(one.out).size(), 8u);
  for (const char* threads : {"2", "3", "8"}) {
    const Result many = RunTool(
        {"--level", "6", "--count", "8", "--seed", "11", "--threads", threads, "--solution"});
    ASSERT_EQ(many.status, 0) << many.err;
    const auto lines = Lines(many.out);
    ASSERT_EQ(lines.size(), 8u);
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].substr(0, 81), Lines(one.out)[i]) << threads << " threads, puzzle " << i;
  }
}

TEST(GeneratorTool, MatchesTheGoldenPuzzles) {
  std::ifstream golden(TB_GOLDEN_FILE);
  ASSERT_TRUE(golden) << TB_GOLDEN_FILE;
  std::string line;
  std::vector<std::string> args, expected;
  int runs = 0;
  auto check = [&] {
    if (args.empty()) return;
    const Result r = RunTool(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Lines(r.out), expected) << "for the run after the comment " << runs;
    ++runs;
  };
  while (std::getline(golden, line)) {
    if (line.rfind("# tessera_board_gen ", 0) == 0) {
      check();
      args.clear();
      expected.clear();
      std::istringstream words(line.substr(20));
      for (std::string w; words >> w;) args.push_back(w);
    } else if (!line.empty()) {
      expected.push_back(line);
    }
  }
  check();
  EXPECT_EQ(runs, 21);
}

TEST(GeneratorTool, UniqueOnlyPrintsPuzzlesWithOneSolutionAndStatsReportOnStandardError) {
  const Result r =
      RunTool({"--level", "7", "--count", "6", "--seed", "3", "--unique-only", "--stats"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto puzzles = Lines(r.out);
  ASSERT_EQ(puzzles.size(), 6u);
  for (const auto& p : puzzles) EXPECT_EQ(SolutionsOf(p), 1) << p;
  for (const char* key : {"made: ", "unique: ", "givens: min ", "ms per puzzle: ",
                          "draws per puzzle: ", "random source alone, ms per puzzle: "}) {
    EXPECT_NE(r.err.find(key), std::string::npos) << key << "\n" << r.err;
  }
  // The report does not change what is printed.
  const Result plain = RunTool({"--level", "7", "--count", "6", "--seed", "3", "--unique-only"});
  EXPECT_EQ(plain.out, r.out);
  EXPECT_TRUE(plain.err.empty());
}

TEST(GeneratorTool, ACountOfZeroPrintsNothing) {
  const Result r = RunTool({"--count", "0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.empty());
}

class BadArguments : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadArguments, AreRefusedWithAMessageAndStatusTwo) {
  const Result r = RunTool(GetParam());
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("tessera_board_gen: "), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArguments,
    ::testing::Values(
        std::vector<std::string>{"--level", "0"}, std::vector<std::string>{"--level", "8"},
        std::vector<std::string>{"--level", "five"}, std::vector<std::string>{"--level"},
        std::vector<std::string>{"--count", "-1"}, std::vector<std::string>{"--count", "abc"},
        std::vector<std::string>{"--count", "12x"}, std::vector<std::string>{"--seed", "-5"},
        std::vector<std::string>{"--seed", "4294967296"},
        std::vector<std::string>{"--threads", "0"}, std::vector<std::string>{"--threads", "65"},
        std::vector<std::string>{"--threads", "many"}, std::vector<std::string>{"--solution=yes"},
        std::vector<std::string>{"--bogus"}, std::vector<std::string>{"5"}));

}  // namespace
}  // namespace tb
