// SPDX-License-Identifier: GPL-3.0-or-later
// Puzzles read from the text forms puzzle makers exchange: what is read, from which line, and
// which lines are reported as no puzzle.
#include "storage/puzzle_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb {
namespace {

// A puzzle whose cells show where each came from: the givens of row r are r + 1 at column r.
const std::string kDiagonal = [] {
  std::string text(81, '.');
  for (int r = 0; r < 9; ++r) text[9 * r + r] = static_cast<char>('1' + r);
  return text;
}();

std::string Digits(const Grid& grid) {
  std::string text;
  for (uint8_t d : grid) text.push_back(static_cast<char>('0' + d));
  return text;
}

// Each read as "line N: DIGITS" or "line N: ! REASON".
std::vector<std::string> Summary(const std::vector<PuzzleRead>& reads) {
  std::vector<std::string> lines;
  for (const PuzzleRead& read : reads) {
    lines.push_back("line " + std::to_string(read.line) + ": " +
                    (read.ok ? Digits(read.givens) : "! " + read.reason));
  }
  return lines;
}

std::string Dotted(std::string digits) {
  for (char& c : digits) c = c == '0' ? '.' : c;
  return digits;
}

std::string GridRows(const std::string& puzzle, const std::string& between = "\n") {
  std::string text;
  for (int r = 0; r < 9; ++r) text += puzzle.substr(9 * r, 9) + between;
  return text;
}

const std::string kZeros = [] {
  std::string text = kDiagonal;
  for (char& c : text) c = c == '.' ? '0' : c;
  return text;
}();

struct Case {
  const char* name;
  std::string text;
  std::vector<std::string> expected;
};

const char* const kNoPuzzle =
    "! not a puzzle: a puzzle line begins with 81 cells of '1' to '9', '0' or '.' (empty), a "
    "grid row is 9 of them";

std::vector<Case> Cases() {
  const std::string solved =
      "912856437437129856586347129843672915671985243295413768354791682728564391169238574";
  std::string fixed(81, 'f');
  fixed[0] = fixed[80] = 't';
  std::string kept_of_solved(81, '0');
  kept_of_solved[0] = solved[0];
  kept_of_solved[80] = solved[80];
  return {
      {"LinesWithDotsOrZerosAndTextAfterThem",
       kDiagonal + "\n\n" + kZeros + " 2.3 naked-single\n" + kDiagonal + kDiagonal + "\n",
       {"line 1: " + kZeros, "line 3: " + kZeros, "line 4: " + kZeros}},
      {"AnSdkGridWithCommentsAndBlankLinesBetweenItsRows",
       "#Asome author\n#Dsome puzzle\n" + GridRows(kDiagonal).substr(0, 30) + "\n# half way\n" +
           GridRows(kDiagonal).substr(30),
       {"line 3: " + kZeros}},
      {"TwoGridsAndALineBetweenThem",
       GridRows(kDiagonal) + kZeros + "\n" + GridRows(kZeros),
       {"line 1: " + kZeros, "line 10: " + kZeros, "line 11: " + kZeros}},
      {"ABoardTextKeepsTheFixedCellsAsGivens",
       solved + "\r\n" + fixed,
       {"line 1: " + kept_of_solved}},
      {"ABoardTextWithALineBreakAfterIt",
       solved + "\r\n" + fixed + "\r\n",
       {"line 1: " + kept_of_solved}},
      {"DigitsApartFromTheirFixedMarksAreAPuzzleAndAFault",
       solved + "\n\n" + fixed,
       {"line 1: " + solved, "line 3: ! fixed marks with no digits line just before them"}},
      {"FixedMarksAfterADottedLineAreAFault",
       Dotted(kZeros) + "\n" + fixed,
       {"line 1: " + kZeros, "line 2: ! fixed marks with no digits line just before them"}},
      {"CrAloneCrLfAndLfEndLines",
       kDiagonal + "\r" + kDiagonal + "\r\n" + kDiagonal + "\n\r\n" + kDiagonal,
       {"line 1: " + kZeros, "line 2: " + kZeros, "line 3: " + kZeros, "line 5: " + kZeros}},
      {"LinesThatAreNoPuzzleAreReportedAndTheRestIsRead",
       "hello\n" + kDiagonal.substr(0, 80) + "\n" + kDiagonal.substr(0, 40) + "x" +
           kDiagonal.substr(41) + "\n" + kDiagonal + "\n",
       {"line 1: " + std::string(kNoPuzzle), "line 2: " + std::string(kNoPuzzle),
        "line 3: " + std::string(kNoPuzzle), "line 4: " + kZeros}},
      {"AGridCutShortByALineOrByTheEnd",
       GridRows(kDiagonal).substr(0, 50) + kDiagonal + "\n" + GridRows(kDiagonal).substr(0, 30),
       {"line 1: ! the grid that begins here has 5 rows, not 9", "line 6: " + kZeros,
        "line 7: ! the grid that begins here has 3 rows, not 9"}},
      {"ABrokenRowLosesItsGridButNotTheNextOne",
       GridRows(kDiagonal).substr(0, 20) + "12345678\n" + GridRows(kDiagonal).substr(30) +
           GridRows(kDiagonal),
       {"line 3: ! row 3 of the grid is not 9 cells of '1' to '9', '0' or '.'",
        "line 10: " + kZeros}},
      {"BlanksAfterAGridRowAreFine", GridRows(kDiagonal, " \t\n"), {"line 1: " + kZeros}},
      {"AByteOrderMarkAtTheStartIsSkipped",
       "\xEF\xBB\xBF" + kDiagonal + "\n\xEF\xBB\xBF" + kDiagonal,
       {"line 1: " + kZeros, "line 2: " + std::string(kNoPuzzle)}},
      {"NothingAtAll", "", {}},
      {"OnlyCommentsAndBlanks", "# nothing\n\n   \n", {}},
  };
}

class ReadPuzzles : public ::testing::TestWithParam<Case> {};

TEST_P(ReadPuzzles, GiveThePuzzlesAndFaultsWithTheirLines) {
  EXPECT_EQ(Summary(ReadPuzzleText(GetParam().text)), GetParam().expected);
}

TEST_P(ReadPuzzles, ReadTheSameInPiecesOfAnySize) {
  const std::string& text = GetParam().text;
  for (size_t piece : {1, 2, 7, 82}) {
    PuzzleReader reader;
    std::vector<PuzzleRead> reads;
    for (size_t at = 0; at < text.size(); at += piece) {
      reader.Feed(std::string_view(text).substr(at, piece), reads);
    }
    reader.End(reads);
    EXPECT_EQ(Summary(reads), GetParam().expected) << "pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadPuzzles, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadPuzzleText, ALineFarLongerThanAPuzzleIsReadWithoutKeepingIt) {
  const std::string text = kDiagonal + std::string(1 << 20, 'x') + "\n" + kDiagonal;
  EXPECT_EQ(Summary(ReadPuzzleText(text)),
            (std::vector<std::string>{"line 1: " + kZeros, "line 2: " + kZeros}));
}

// Every form and fault of the cases above in one text, each form after every other.
std::string MixedText() {
  std::string text;
  for (const Case& before : Cases()) {
    for (const Case& after : Cases()) text += before.text + "\n" + after.text + "\r";
  }
  return text;
}

TEST(RestartPoint, ReadingTheTwoSidesApartGivesWhatOneReaderGives) {
  const std::string text = MixedText();
  const std::vector<PuzzleRead> whole = ReadPuzzleText(text);
  int points = 0;
  for (size_t at = 1; at + 81 <= text.size(); ++at) {
    // A window of 81 looks at `at` alone.
    if (RestartPoint(std::string_view(text).substr(0, at + 81), 81) != at) continue;
    ++points;
    PuzzleReader first, second;
    std::vector<PuzzleRead> reads, after;
    first.Feed(std::string_view(text).substr(0, at), reads);
    first.End(reads);
    second.Feed(std::string_view(text).substr(at), after);
    second.End(after);
    for (PuzzleRead& read : after) read.line += first.lines();
    reads.insert(reads.end(), after.begin(), after.end());
    ASSERT_EQ(Summary(reads), Summary(whole)) << "cut at byte " << at;
  }
  // Lines of cells come after every kind of line: grid rows, board texts, faults.
  EXPECT_GT(points, 400);
}

TEST(RestartPoint, IsTheLastLineOfCellsThatLiesWholeInTheWindow) {
  const std::string board = kZeros + "\r\n" + std::string(81, 't') + "\r\n";
  const std::string cr_alone = "x\r" + kDiagonal;
  struct Point {
    std::string text;
    size_t window, expected;
  };
  const size_t none = std::string_view::npos;
  for (const Point& point : std::vector<Point>{
           {"# a\n" + kDiagonal + "\n" + kZeros + "\n", 1000, 4 + 82},
           {"# a\n" + kDiagonal + "\n" + kZeros.substr(0, 80), 1000, 4},  // the last is cut short
           {"# a\n" + kDiagonal + "\n" + kZeros + "\n", 81, none},        // beyond the window
           {cr_alone, 1000, 2},
           {kDiagonal + "\n" + GridRows(kDiagonal) + "# b\n" + GridRows(kZeros), 1000, none},
           {"\n" + board, 1000, 1},  // a board text, not its fixed marks
           {"\n" + std::string(81, 'f') + "\n", 1000, none},
       }) {
    EXPECT_EQ(RestartPoint(point.text, point.window), point.expected) << point.text;
  }
}

}  // namespace
}  // namespace tb
