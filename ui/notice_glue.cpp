// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the notice step.
#include "ui/main_window.h"
#include "ui/notice_step.h"

namespace tb {

// Passes the main window's notice calls on to services_.notices; with no notice step set, the
// loaded query answers false and the others do nothing.
bool MainWindow::IsNoticeWindowLoaded() {
  return services_.notices != nullptr && services_.notices->IsNoticeWindowLoaded();
}

void MainWindow::HideNoticeWindow() {
  if (services_.notices != nullptr) services_.notices->HideNoticeWindow();
}

void MainWindow::UnloadNoticeWindows() {
  if (services_.notices != nullptr) services_.notices->UnloadWindows();
}

void MainWindow::NoticeFetch() {
  if (services_.notices != nullptr) services_.notices->RunFetch();
}

void MainWindow::NoticeFinish() {
  if (services_.notices != nullptr) services_.notices->FinishStep();
}

void MainWindow::ShowNoticeWindow() {
  if (services_.notices == nullptr) return;
  services_.notices->ShowNoticeWindow([this] {
    // finished_ is read when the notice window closes, not when the callback is stored, so a
    // finish in between is seen.
    if (!finished_) ShowMainAfterStartUp();
  });
}

}  // namespace tb
