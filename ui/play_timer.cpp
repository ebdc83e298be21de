// The play timer's controls: the timer button and the "do not count" box forward to the model.
#include <QCheckBox>

#include "ui/main_window.h"

namespace tb {

void MainWindow::TimerTick() { play_.TimerTick(); }

void MainWindow::ResetPlayTimer() { play_.ResetPlayTimer(); }

void MainWindow::Command11Click() { play_.OnTimerButton(); }

void MainWindow::Check1Click() {
  // The box toggled itself; while a command runs it must keep showing TimerCounting.
  if (!play_.OnNoCounting(Check1->isChecked())) Check1->setChecked(state_.TimerCounting == 0);
}

}  // namespace tb
