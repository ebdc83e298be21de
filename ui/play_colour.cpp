// SPDX-License-Identifier: GPL-3.0-or-later
// Digit colouring: one cell after its digit is written, or the whole board.
#include "ui/main_window.h"

namespace tb {

void MainWindow::ColourCell() { play_.ColourCell(); }

void MainWindow::RecolourBoard() { play_.RecolourBoard(); }

}  // namespace tb
