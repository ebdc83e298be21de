// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two windows of the notice step: the splash frmLogo shown while the page is fetched, and
// the notice window frmInfo.
#include <QWidget>
#include <functional>
#include <string>

#include "core/app_state.h"
#include "core/hooks.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tb {

// frmLogo: borderless, black, topmost, out of the task bar, no controls, no input.
class SplashWindow final : public QWidget {
  Q_OBJECT

 public:
  SplashWindow();

  QLabel* lblTitle = nullptr;    // "tessera_Board"
  QLabel* lblMessage = nullptr;  // "サーバーにアクセスしています…"
  QWidget* barTop = nullptr;
  QWidget* barBottom = nullptr;
};

// frmInfo: the notice as plain text (never rich text), the confirmation box and the close button.
// Closing it, by Command1, by its close box or by Unload(), runs the closing handler once: the
// notice goes into NoticeLog, it is added to the log file when the box was ticked, and then
// `on_unloaded` runs.
class NoticeWindow final : public QWidget {
  Q_OBJECT

 public:
  NoticeWindow(AppState& state, YieldHook& yield, std::function<void()> on_unloaded);

  // Closes the window with its closing handler; a second call does nothing.
  void Unload();
  bool unloaded() const { return unloaded_; }

  QPlainTextEdit* Text1 = nullptr;
  QCheckBox* Check1 = nullptr;
  QPushButton* Command1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Command1Click();
  void Text1Change();

  AppState& state_;
  YieldHook& yield_;
  std::function<void()> on_unloaded_;
  QString shown_;  // the notice as Text1 holds it
  bool unloaded_ = false;
};

// Centres a window on the screen it is on.
void CentreOnScreen(QWidget* window);

}  // namespace tb
