// Cell selection, the number pad and the hover frame.
#include <QComboBox>
#include <QPushButton>

#include "core/board_ops.h"
#include "core/memo_rules.h"
#include "ui/board_widgets.h"
#include "ui/main_window.h"
#include "ui/panels.h"

namespace tb {
namespace {

const QColor kDigitPad(0x80, 0xFF, 0x80);
const QColor kMemoPad(0xFF, 0xC0, 0xFF);
const QColor kKeyUnderMouse(0xFF, 0x80, 0x00);

int CellLeftTw(int cell) { return 120 + 1080 * (cell % 9); }
int CellTopTw(int cell) { return 120 + 1080 * (cell / 9); }

}  // namespace

void MainWindow::OnCellHover(int cell) {
  if (state_.HoverFrame == 1) {
    MoveTw(hoverFrame_, CellLeftTw(cell) + 65, CellTopTw(cell) + 65);
    RaiseHoverFrame();
    hoverFrame_->setVisible(true);
  }
  if (state_.HoverSound == 1 && state_.HoverCell != cell) PlayHoverSound();
  if (state_.IsPadOpen && state_.HoverCell != cell) ClosePad();
  state_.HoverCell = static_cast<uint8_t>(cell);
}

void MainWindow::OnCellClick(int cell, bool rightButton) {
  const StepScope step(*this);
  if (state_.IsGenerating || state_.IsBusy || state_.IsOptionsOpen) return;
  if (state_.IsPadOpen) {
    ClosePad();  // this click only closes the pad
    return;
  }
  state_.CurrentCell = static_cast<uint8_t>(cell);
  state_.PadMode = rightButton ? 1 : 0;
  MoveTw(pad_, CellLeftTw(cell) + 790, CellTopTw(cell));
  pad_->setEnabled(true);
  OpenPad();
}

void MainWindow::OnMemoStripClick(int cell, bool rightButton) {
  const StepScope step(*this);
  if (state_.IsOptionsOpen || state_.IsGenerating || state_.IsBusy) return;
  if (state_.IsPadOpen) ClosePad();  // and reopen it for this cell
  state_.CurrentCell = static_cast<uint8_t>(cell);
  state_.PadMode = board_[cell].Digit == 0 && rightButton ? 1 : 0;
  OpenPad();
  MoveTw(pad_, CellLeftTw(cell) + 790, CellTopTw(cell));
  pad_->setEnabled(true);
}

void MainWindow::OnFixedCellClick(int) {
  if (state_.IsOptionsOpen || state_.IsGenerating || state_.IsBusy) return;
  if (state_.IsPadOpen) ClosePad();
}

void MainWindow::OnFixedCellMove(int) {
  HideHoverFrame();
  state_.HoverCell = 81;
  if (state_.IsPadOpen) ClosePad();
}

void MainWindow::OpenPad() {
  services_.yield.Yield();
  const Cell& cell = board_[state_.CurrentCell];
  if (state_.PadMode == 0 || !play_.MemosShown()) {
    const bool filled = cell.Digit != 0;
    pad_->cmdNum[kKeyDel]->setEnabled(filled);
    pad_->cmdNum[kKeyBackSpace]->setEnabled(filled);
    play_.SetPadForMemos(false);
    pad_->Paint(kDigitPad);
  } else {
    if (cell.Digit != 0) {
      ClosePad();  // a memo is asked for a filled cell: nothing opens
      return;
    }
    play_.SetPadForMemos(true);
    pad_->Paint(kMemoPad);
    state_.PadMode = 1;
    const bool any = !cell.Memo.empty();
    pad_->cmdNum[kKeyDel]->setEnabled(any);
    pad_->cmdNum[kKeyBackSpace]->setEnabled(any);
  }
  HideOptionsPanel();
  play_.Enable(Command::Level, false);
  state_.IsPadOpen = 1;
}

void MainWindow::OnPadKeyHover(int key) {
  const QColor pad = play_.PadForMemos() ? kMemoPad : kDigitPad;
  for (int k = 0; k < 12; ++k) pad_->PaintKey(k, pad);
  pad_->PaintKey(key, kKeyUnderMouse);
}

void MainWindow::OnPadKey(int key) {
  const StepScope step(*this);
  services_.yield.Yield();
  const int cell = state_.CurrentCell;
  if (key != kKeyClose) {
    if (play_.PadForMemos()) {
      board_.SetMemo(cell, ApplyMemoKey(board_[cell].Memo, key));
    } else if (key <= 8) {
      const int digit = key + 1;
      board_.SetDigit(cell, digit);
      state_.CurrentDigit = static_cast<uint8_t>(digit);
      ColourCell();
      if (state_.AlwaysCheckDuplicates == 1) {
        CheckDuplicates(board_, state_, services_.yield);
        if (state_.DuplicateFound) {
          // The repeated digit stays; the user is only told.
          board_.SetMemo(cell, "");
          ClosePadAndRefresh();
          HideHoverFrame();
          if (!state_.IsClosing) services_.messages.Inform("数値の重複があります。");
          return;
        }
      }
      board_.SetMemo(cell, "");
    } else {
      board_.SetDigit(cell, 0);
      board_.SetMemo(cell, "");
      ScanEntries(board_, state_, services_.yield);
      if (state_.EntriesFound == 0) {
        // The board is empty again: the timer stands still, its caption stays as it was.
        play_.HaltTicks();
        play_.SetTimerText("");
      }
    }
  }
  ClosePadAndRefresh();
  HideHoverFrame();
}

}  // namespace tb
