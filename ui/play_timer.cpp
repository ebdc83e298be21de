// The play timer: the one-second tick, start / pause, counting on / off and the display.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/board_ops.h"
#include "core/play_timer.h"
#include "ui/main_window.h"

namespace tb {
namespace {

const QString kStartCaption = QStringLiteral("タイマースタート(&K)");
const QString kPauseCaption = QStringLiteral("タイマー一時停止(&K)");

void ZeroCounters(AppState& state) {
  state.TimerSeconds = state.TimerMinutes = state.TimerHours = 0;
  state.TimeOver = 0;
}

}  // namespace

void MainWindow::StopTimer() { Timer1->stop(); }

void MainWindow::StartTimer() { Timer1->start(1000); }

void MainWindow::ShowTimerText(const std::string& text) {
  lblTimer->setText(QString::fromStdString(text));
}

void MainWindow::TimerTick() {
  switch (TickPlayTimer(state_)) {
    case TickOutcome::Skipped:
      return;
    case TickOutcome::TimeOver:
      ShowTimerText(kTimeOverText);
      StopTimer();
      Command11->setText(kStartCaption);
      return;
    case TickOutcome::Counted:
      ShowTimerText(PlayTimerText(state_));
      return;
  }
}

void MainWindow::ResetPlayTimer() {
  StopTimer();
  Command11->setText(kStartCaption);
  ZeroCounters(state_);
  ShowTimerText("");
}

void MainWindow::Command11Click() {
  if (!CommandPreamble()) return;
  if (Command11->text() != kStartCaption) {
    // A pause: the counters and the display keep their values.
    Command11->setText(kStartCaption);
    StopTimer();
  } else if (state_.TimerCounting) {
    ScanEntries(board_, state_, services_.yield);
    if (state_.EntriesFound) {
      Command11->setText(kPauseCaption);
      if (lblTimer->text() == QString::fromUtf8(kTimeOverText)) ZeroCounters(state_);
      StartTimer();
    }
  } else if (!state_.IsClosing) {
    services_.messages.Inform("「タイマーをカウントしない」のチェックを外して下さい。");
  }
}

void MainWindow::Check1Click() {
  if (!CommandPreamble()) {
    // The box toggled itself; while a command runs it must keep showing TimerCounting.
    Check1->setChecked(state_.TimerCounting == 0);
    return;
  }
  state_.TimerCounting = Check1->isChecked() ? 0 : 1;
  ZeroCounters(state_);
  ShowTimerText("");
  if (state_.TimerCounting == 1) {
    StartTimer();  // from zero, whether or not the board holds digits
    Command11->setText(kPauseCaption);
  } else {
    StopTimer();
    Command11->setText(kStartCaption);
  }
}

}  // namespace tb
