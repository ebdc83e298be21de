// The two memo commands: hide or show every strip, erase every memo.
#include "ui/main_window.h"

namespace tb {

void MainWindow::Command8Click() { play_.OnMemoView(); }

void MainWindow::Command10Click() { play_.OnResetMemos(); }

}  // namespace tb
