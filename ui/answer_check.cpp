// The answer check command.
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/answer_check.h"
#include "ui/main_window.h"

namespace tb {

void MainWindow::Command4Click() {
  services_.yield.Yield();
  HideOptionsPanel();
  state_.ErrorFlag = 0;
  if (state_.IsOptionsOpen || state_.IsGenerating || state_.IsBusy) return;
  if (state_.IsPadOpen) ClosePad();
  state_.IsBusy = 1;
  services_.yield.Yield();
  for (int i = 0; i < kCellCount; ++i) {
    if (board_[i].Digit == 0) {
      state_.IsBusy = 0;
      return;
    }
  }
  const int fault = CheckAnswer(board_, state_, services_.yield);
  if (!state_.GridValid) {
    if (fault >= 0 && !state_.IsClosing) services_.messages.Inform(kUnitFaultMessages[fault]);
    state_.IsBusy = 0;
    return;
  }
  const auto clearCounters = [this] {
    state_.TimerSeconds = state_.TimerMinutes = state_.TimerHours = 0;
    state_.TimeOver = 0;
    lblTimer->clear();
  };
  const auto soundAndPlain = [this] {
    if (state_.SoundWhenSolved) PlaySolvedSound();
    if (!state_.IsClosing) services_.messages.Inform(kPlainCongratulation);
  };
  const bool zero = state_.TimerHours == 0 && state_.TimerMinutes == 0 && state_.TimerSeconds == 0;
  const bool running = Command11->text() == QStringLiteral("タイマー一時停止(&K)");
  if (zero) {
    soundAndPlain();
  } else if (running && state_.TimerCounting) {
    Timer1->stop();
    Command11->setText(QStringLiteral("タイマースタート(&K)"));
    if (state_.SoundWhenSolved) PlaySolvedSound();
    if (!state_.IsClosing) {
      services_.messages.Inform(
          TimedCongratulation(state_.TimerHours, state_.TimerMinutes, state_.TimerSeconds));
    }
    clearCounters();
  } else if (running) {
    Timer1->stop();
    Command11->setText(QStringLiteral("タイマースタート(&K)"));
    clearCounters();
    soundAndPlain();
  } else {
    clearCounters();
    soundAndPlain();
  }
  state_.IsBusy = 0;
}

}  // namespace tb
