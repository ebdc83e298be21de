// The two memo commands: hide or show every strip, erase every memo.
#include <QPushButton>

#include "ui/main_window.h"

namespace tb {

void MainWindow::Command8Click() {
  if (!CommandPreamble()) return;
  if (!MemosShownByCaption()) {
    Command8->setText(QStringLiteral("覚え書きを隠す(&C)"));
    for (int i = 0; i < kCellCount; ++i) {
      services_.yield.Yield();
      StackStrip(i, true);
    }
    RaiseHoverFrame();
    state_.MemosHidden = 0;
  } else {
    Command8->setText(QStringLiteral("覚え書きを表示する(&C)"));
    for (int i = 0; i < kCellCount; ++i) {
      services_.yield.Yield();
      StackStrip(i, false);
    }
    state_.MemosHidden = 1;
  }
  RaiseEdgeLines();
}

void MainWindow::Command10Click() {
  if (!CommandPreamble()) return;
  bool anyMemo = false;
  for (int i = 0; i < kCellCount; ++i) {
    services_.yield.Yield();
    if (!board_[i].Memo.empty()) anyMemo = true;
  }
  if (!anyMemo) return;
  if (!state_.IsClosing &&
      services_.messages.AskYes("覚え書きをすべてリセットします、よろしいですか？")) {
    for (int i = 0; i < kCellCount; ++i) {
      services_.yield.Yield();
      board_.SetMemo(i, "");
      board_.SetMemoEnabled(i, true);
      // A cell with a digit, fixed or not, keeps its strip deaf to the mouse.
      if (board_[i].Digit != 0) board_.SetMemoEnabled(i, false);
    }
  }
  Command10->setEnabled(false);
  RefreshCommands();
}

}  // namespace tb
