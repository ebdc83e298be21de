// SPDX-License-Identifier: GPL-3.0-or-later
// The two memo commands: hide or show every strip, erase every memo.
#include "ui/main_window.h"

namespace tb {

void MainWindow::OnMemoView() { play_.OnMemoView(); }

void MainWindow::OnResetMemos() { play_.OnResetMemos(); }

}  // namespace tb
