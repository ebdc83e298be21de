// SPDX-License-Identifier: GPL-3.0-or-later
// The answer check command.
#include "ui/main_window.h"

namespace tb {

void MainWindow::OnAnswerCheck() { play_.OnAnswerCheck(); }

}  // namespace tb
