// SPDX-License-Identifier: GPL-3.0-or-later
// The play timer's controls: the timer button and the "do not count" box forward to the model.
#include <QCheckBox>

#include "ui/main_window.h"

namespace tb {

void MainWindow::OnTick() { play_.TimerTick(); }

void MainWindow::ResetPlayTimer() { play_.ResetPlayTimer(); }

void MainWindow::OnTimerButton() { play_.OnTimerButton(); }

void MainWindow::OnNoCounting() {
  // The box toggled itself; while a command runs it must keep showing TimerCounting.
  if (!play_.OnNoCounting(noCountingBox_->isChecked()))
    noCountingBox_->setChecked(state_.TimerCounting == 0);
}

}  // namespace tb
