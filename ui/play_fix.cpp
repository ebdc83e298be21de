// SPDX-License-Identifier: GPL-3.0-or-later
// Fixing and unfixing the givens and the resets: the model's commands.
#include "ui/main_window.h"

namespace tb {

void MainWindow::FixOrUnfix() { play_.FixOrUnfix(); }

void MainWindow::OnFix() { play_.OnFix(); }

void MainWindow::OnResetAll() { play_.OnResetAll(); }

void MainWindow::ResetAll() { play_.ResetAll(); }

void MainWindow::OnResetNonFixed() { play_.OnResetNonFixed(); }

}  // namespace tb
