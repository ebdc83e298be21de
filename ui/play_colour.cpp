// Digit colouring: one cell after its digit is written, or the whole board.
#include "core/digit_colours.h"
#include "ui/main_window.h"

namespace tb {

void MainWindow::ColourCell() { play_.ColourCell(); }

void MainWindow::RecolourBoard() {
  if (state_.ColourDigits == 1) {
    for (int i = 0; i < kCellCount; ++i) {
      if (board_[i].Digit == 0) continue;
      state_.CurrentDigit = board_[i].Digit;
      state_.CurrentCell = static_cast<uint8_t>(i);
      ColourCell();
    }
  } else {
    for (int i = 0; i < kCellCount; ++i) board_.SetDigitColour(i, ColourTable[1]);
  }
}

}  // namespace tb
