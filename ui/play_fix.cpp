// Fixing and unfixing the givens, the all-reset and the reset of the cells that are not fixed.
#include <QPushButton>

#include "core/board_ops.h"
#include "ui/board_widgets.h"
#include "ui/main_window.h"

namespace tb {
namespace {

const QString kFixCaption = QStringLiteral("固定(&E)");
const QString kUnfixCaption = QStringLiteral("固定解除(&E)");

}  // namespace

void MainWindow::ToggleFixCaption() {
  Command2->setText(Command2->text() != kFixCaption ? kFixCaption : kUnfixCaption);
}

void MainWindow::FixOrUnfix() {
  services_.yield.Yield();
  state_.IsBusy = 1;
  if (Command2->text() != kFixCaption) {
    const bool go = state_.SkipUnfixQuestion == 1 ||
                    (!state_.IsClosing && services_.messages.AskYes("本当に固定解除しますか？"));
    if (go) {
      for (int i = 0; i < kCellCount; ++i) {
        services_.yield.Yield();
        board_.SetMemoEnabled(i, true);
        lbl1[i]->stackUnder(l[i]);
        board_.SetFixed(i, false);
      }
      ToggleFixCaption();
    }
    // The timer is reset whatever the answer.
    ResetPlayTimer();
    state_.TimerSkipTick = 1;
  } else {
    const bool go = state_.SkipFixQuestion == 1 ||
                    (!state_.IsClosing && services_.messages.AskYes("固定しますか？"));
    if (!go) {
      state_.IsBusy = 0;
      return;
    }
    bool fixedAny = false;
    for (int i = 0; i < kCellCount; ++i) {
      services_.yield.Yield();
      if (board_[i].Digit == 0) continue;
      lbl1[i]->raise();  // the overlay takes the fixed cell's clicks
      board_.SetFixed(i, true);
      board_.SetMemo(i, "");
      board_.SetMemoEnabled(i, false);
      fixedAny = true;
    }
    if (fixedAny) ToggleFixCaption();
  }
  RaiseEdgeLines();
  state_.IsBusy = 0;
}

void MainWindow::Command2Click() {
  if (!CommandPreamble()) return;
  ScanEntries(board_, state_, services_.yield);
  if (state_.EntriesFound != 1) return;
  FixOrUnfix();
  RefreshCommands();
}

void MainWindow::Command1Click() {
  if (!CommandPreamble()) return;
  if (state_.IsClosing || !services_.messages.AskYes("オールリセットしますがよろしいですか？")) {
    return;
  }
  ResetAll();
  for (int i = 0; i < kCellCount; ++i) {
    services_.yield.Yield();
    board_.SetMemoEnabled(i, true);
  }
  for (QPushButton* b :
       {Command10, Command2, Command1, Command5, cmdHozon, Command7, Command4, Command11}) {
    b->setEnabled(false);
  }
}

void MainWindow::ResetAll() {
  services_.yield.Yield();
  ScanEntries(board_, state_, services_.yield);
  bool anyMemo = false;
  for (int i = 0; i < kCellCount; ++i) {
    services_.yield.Yield();
    if (!board_[i].Memo.empty()) anyMemo = true;
  }
  if (state_.EntriesFound == 0 && !anyMemo) return;
  if (Command2->text() == kUnfixCaption) {
    state_.SkipUnfixQuestion = 1;
    FixOrUnfix();
  }
  ClearBoardShown();
  ResetPlayTimer();
  state_.BoardSaved = 0;
  state_.SkipUnfixQuestion = 0;
  state_.IsBusy = 0;
}

void MainWindow::Command5Click() {
  if (!CommandPreamble()) return;
  if (Command2->text() == kFixCaption) return;  // nothing is fixed
  state_.IsBusy = 1;
  ScanEntries(board_, state_, services_.yield);
  if (state_.EntriesFound == 1) {
    ScanNonFixedEntries(board_, state_, services_.yield);
    if (state_.NonFixedHasEntries == 1 && !state_.IsClosing &&
        services_.messages.AskYes("固定された数値以外をリセットしますか？")) {
      services_.yield.Yield();
      // Memos and colours of the emptied cells stay as they are.
      for (int i = 0; i < kCellCount; ++i) {
        if (!board_[i].Fixed) board_.SetDigit(i, 0);
      }
      Command4->setEnabled(false);
      Command5->setEnabled(false);
      RefreshCommands();
      ResetPlayTimer();
      state_.TimerSkipTick = 1;
    }
  }
  state_.IsBusy = 0;
}

}  // namespace tb
