// Fixing and unfixing the givens and the resets: the model's commands.
#include "ui/main_window.h"

namespace tb {

void MainWindow::FixOrUnfix() { play_.FixOrUnfix(); }

void MainWindow::Command2Click() { play_.OnFix(); }

void MainWindow::Command1Click() { play_.OnResetAll(); }

void MainWindow::ResetAll() { play_.ResetAll(); }

void MainWindow::Command5Click() { play_.OnResetNonFixed(); }

}  // namespace tb
