// SPDX-License-Identifier: GPL-3.0-or-later
// A close that arrives inside a step's per-cell loop, from the step's own yield as a signal or a
// click on the close box would: the quick save at exit holds the board as the step left it once it
// had finished or stopped, never the half of it the loop had reached.
#include <functional>

#include "files_fixture.h"

namespace tb::testing {
namespace {

int CountIf(const Board& board, const std::function<bool(const Cell&)>& test) {
  int n = 0;
  for (int i = 0; i < kCellCount; ++i) n += test(board[i]) ? 1 : 0;
  return n;
}
int Digits(const Board& b) {
  return CountIf(b, [](const Cell& c) { return c.Digit != 0; });
}
int FixedDigits(const Board& b) {
  return CountIf(b, [](const Cell& c) { return c.Digit != 0 && c.Fixed; });
}

struct Step {
  const char* name;
  std::string quickSave;                 // the board the program starts on
  std::vector<A> answers;                // the step's own questions
  std::function<void(Harness&)> run;     // clicks the command
  std::function<bool(Harness&)> midway;  // true once the loop is halfway through the board
  std::function<void(const Board&)> expectDone;
};

std::vector<Step> Steps() {
  const Sample sample;
  std::string unfixedFixed(81, 'f');
  const std::string opened(81, '9');
  return {
      {"showing a generated puzzle",
       Harness::EmptyBoardText(),
       {},
       [](Harness& h) { Click(Ctl<QPushButton>(h.window, "Command12")); },
       [](Harness& h) {
         const int n = Digits(h.board);
         return h.state.IsGenerating && n > 0 && n < 20;
       },
       [](const Board& b) {
         EXPECT_GE(Digits(b), 52);
         EXPECT_EQ(FixedDigits(b), Digits(b));
       }},
      {"fixing the givens of a generated puzzle",
       Harness::EmptyBoardText(),
       {},
       [](Harness& h) { Click(Ctl<QPushButton>(h.window, "Command12")); },
       [](Harness& h) {
         const int fixed = FixedDigits(h.board);
         return h.state.IsGenerating && fixed > 0 && fixed < Digits(h.board) - 10;
       },
       [](const Board& b) {
         EXPECT_GE(Digits(b), 52);
         EXPECT_EQ(FixedDigits(b), Digits(b));
       }},
      {"the fix command",
       BoardFile(sample.digits, unfixedFixed),
       {A::Yes},
       [](Harness& h) { Click(Ctl<QPushButton>(h.window, "Command2")); },
       [](Harness& h) { return h.board[0].Fixed && !h.board[80].Fixed; },
       [](const Board& b) { EXPECT_EQ(FixedDigits(b), 5); }},
      {"the unfix command",
       sample.File(),
       {A::Yes},
       [](Harness& h) { Click(Ctl<QPushButton>(h.window, "Command2")); },
       [](Harness& h) { return !h.board[0].Fixed && h.board[79].Fixed; },
       [](const Board& b) { EXPECT_EQ(CountIf(b, [](const Cell& c) { return c.Fixed; }), 0); }},
      {"applying an opened file",
       sample.File(),
       {},
       [opened](Harness& h) {
         h.WriteFile("open.dat", BoardFile(opened, std::string(81, 't')));
         h.dialogs.answers.push_back(h.Path("open.dat"));
         Click(Ctl<QPushButton>(h.window, "Command6"));
       },
       [](Harness& h) { return h.board[0].Digit == 9 && h.board[80].Digit == 0; },
       [](const Board& b) {
         EXPECT_EQ(Digits(b), 81);
         EXPECT_EQ(FixedDigits(b), 81);
       }},
  };
}

TEST(CloseInsideAStep, TheQuickSaveAtExitHoldsTheBoardTheStepLeftWhole) {
  for (const Step& step : Steps()) {
    for (bool shutdown : {true, false}) {
      SCOPED_TRACE(std::string(step.name) + (shutdown ? ", SIGTERM" : ", closed by the user"));
      std::vector<A> answers = step.answers;
      if (!shutdown) answers.push_back(A::Yes);  // "tessera_boardを終了しますか？"
      Harness h(answers);
      ASSERT_TRUE(StartOn(h, step.quickSave));
      bool sent = false;
      h.yield.onYield = [&] {
        if (sent || !step.midway(h)) return;
        sent = true;
        if (shutdown) {
          h.window->CloseForShutdown();
        } else {
          h.window->close();
        }
        // The files wait for the step.
        EXPECT_FALSE(h.window->finished());
      };
      step.run(h);
      h.yield.onYield = nullptr;
      ASSERT_TRUE(sent);
      ASSERT_TRUE(h.window->finished());
      step.expectDone(h.board);
      EXPECT_EQ(h.ReadFile("tessera_board.dat"), BoardFile(DigitsOf(h.board), FixedOf(h.board)));
      EXPECT_TRUE(h.Exists("AppData.dat"));
    }
  }
}

}  // namespace
}  // namespace tb::testing
