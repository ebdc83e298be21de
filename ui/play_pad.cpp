// SPDX-License-Identifier: GPL-3.0-or-later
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

// Cells are numbered row by row from 0 to 80, so the remainder by 9 is the column and the quotient
// the row. Cell 40 is column 4, row 4: 120 + 1080 * 4 = 4440 twips both ways, or 296 pixels at 15
// twips each.
int CellLeftTw(int cell) { return 120 + 1080 * (cell % 9); }
int CellTopTw(int cell) { return 120 + 1080 * (cell / 9); }

}  // namespace

void MainWindow::ShowHoverFrameAt(int cell) {
  MoveTw(hoverFrame_, CellLeftTw(cell) + 65, CellTopTw(cell) + 65);
  RaiseHoverFrame();
  hoverFrame_->setVisible(true);
}

void MainWindow::ShowKeyCursor() { ShowHoverFrameAt(play_.Cursor()); }

void MainWindow::FollowPointer(int cell) {
  if (state_.HoverFrame == 1) {
    ShowHoverFrameAt(cell);
  } else {
    HideHoverFrame();  // the frame showed the keys' cursor, which the pointer has taken
  }
}

void MainWindow::OnCellHover(int cell) {
  // Read before the model hears of the pointer, since that call can take the cursor away from the
  // keys.
  const bool keyCursor = play_.CursorByKey();
  // While the pointer stays in the cell it was in, a cursor moved by a key stays where it is.
  if (play_.OnPointerOverCell(cell) && (state_.HoverFrame == 1 || keyCursor)) FollowPointer(cell);
  // Both tests compare with the cell hovered before, so HoverCell may change only after them;
  // moving within one cell neither repeats the sound nor closes the pad.
  if (state_.HoverSound == 1 && state_.HoverCell != cell) PlayHoverSound();
  if (state_.IsPadOpen && state_.HoverCell != cell) ClosePad();
  state_.HoverCell = static_cast<uint8_t>(cell);
}

void MainWindow::OnCellClick(int cell, bool rightButton) {
  // Held until the handler returns: a close requested meanwhile is put off to the step's end, so
  // no half-changed board is saved.
  const StepScope step(*this);
  const bool keyCursor = play_.CursorByKey();
  play_.OnCellClick(cell, rightButton);
  // The frame moves only if this click took the cursor from the keys and the pad is open.
  if (keyCursor && !play_.CursorByKey() && state_.IsPadOpen) FollowPointer(cell);
}

void MainWindow::OnMemoStripClick(int cell, bool rightButton) {
  const StepScope step(*this);
  const bool keyCursor = play_.CursorByKey();
  play_.OnMemoStripClick(cell, rightButton);
  if (keyCursor && !play_.CursorByKey() && state_.IsPadOpen) FollowPointer(cell);
}

void MainWindow::OnFixedCellClick(int) { play_.OnFixedCellClick(); }

void MainWindow::OnFixedCellMove(int cell) {
  play_.OnPointerOverCell(cell);
  HideHoverFrame();
  // 81 is past the last cell, so the next cell hovered counts as newly entered, even the one left
  // before.
  state_.HoverCell = 81;
  if (state_.IsPadOpen) ClosePad();
}

void MainWindow::OpenPad() { play_.OpenPad(); }

void MainWindow::PadPlaced() {
  const int cell = state_.CurrentCell;
  // Starts 790 twips into the cell, level with its top.
  MoveTw(pad_, CellLeftTw(cell) + 790, CellTopTw(cell));
  pad_->setEnabled(true);
}

void MainWindow::PadPainted() {
  const bool erases = play_.PadErasesSomething();
  if (play_.PadForMemos()) {
    pad_->Paint(kMemoPad);
    pad_->cmdNum[kKeyDel]->setEnabled(erases);
    pad_->cmdNum[kKeyBackSpace]->setEnabled(erases);
  } else {
    pad_->cmdNum[kKeyDel]->setEnabled(erases);
    pad_->cmdNum[kKeyBackSpace]->setEnabled(erases);
    pad_->Paint(kDigitPad);
  }
}

void MainWindow::HoverFrameHidden() { HideHoverFrame(); }

void MainWindow::OnPadKeyHover(int key) {
  const QColor pad = play_.PadForMemos() ? kMemoPad : kDigitPad;
  // Repainting all twelve keys clears the highlight of the key the pointer was on before.
  for (int k = 0; k < 12; ++k) pad_->PaintKey(k, pad);
  // Del and BS with nothing to erase are disabled: they are not offered either.
  const bool works = (key != kKeyDel && key != kKeyBackSpace) || play_.PadErasesSomething();
  if (works) pad_->PaintKey(key, kKeyUnderMouse);
}

void MainWindow::OnPadKey(int key) {
  const StepScope step(*this);
  play_.OnPadKey(key);
}

}  // namespace tb
