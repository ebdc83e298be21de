// SPDX-License-Identifier: GPL-3.0-or-later
// The sound cues of the window; silent when no media control is installed.
#include "platform/sounds.h"
#include "ui/main_window.h"

namespace tb {

void MainWindow::OpenSounds() {
  if (services_.media != nullptr) tb::OpenSounds(*services_.media, state_.AppFolder);
}

void MainWindow::PlaySolvedSound() {
  if (services_.media != nullptr) tb::PlaySolvedSound(*services_.media);
}

void MainWindow::PlayHoverSound() {
  if (services_.media != nullptr) tb::PlayHoverSound(*services_.media);
}

void MainWindow::StopSounds() {
  if (services_.media != nullptr) tb::StopSounds(*services_.media);
}

void MainWindow::CloseSounds() {
  if (services_.media != nullptr) tb::CloseSounds(*services_.media);
}

}  // namespace tb
