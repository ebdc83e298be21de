// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/notice_step.h"

#include "storage/notice.h"
#include "ui/notice_windows.h"

namespace tb {

// Fetches the notice page, keeps its text and decides with the log whether a notice window is
// built. RunFetch leaves the decoded text in page_; FinishStep copies it to NoticeText, which
// DecideNotice and the new window then work from. Calling FinishStep without a fetch finds page_
// empty and reports the server as unreachable. A window that unloads leaves its unique_ptr at once
// but is deleted later, so the loaded queries turn false first.
std::string FetchNoticePage(const std::string& address, YieldHook& yield,
                            const HttpFetchOptions& options) {
  yield.Yield();
  const HttpFetchResult reply = HttpGet(address, yield, options);
  if (!reply.ok) return {};
  return DecodeNoticePage(reply.body, reply.charset);
}

NoticeStep::NoticeStep(AppState& state, MessageBoxes& messages, YieldHook& yield,
                       const std::string& server_setting)
    : state_(state),
      messages_(messages),
      yield_(yield),
      address_(NoticePageAddress(server_setting)) {
  options_.stop_waiting = [this] { return state_.IsClosing != 0; };
}

// Windows that go with the step close without their handlers: the program is ending.
NoticeStep::~NoticeStep() = default;

void NoticeStep::RunFetch() {
  page_.clear();
  if (!enabled()) return;
  splash_ = std::make_unique<SplashWindow>();
  splash_->show();
  splash_->raise();
  yield_.Yield();
  page_ = FetchNoticePage(address_, yield_, options_);
}

void NoticeStep::FinishStep() {
  if (!enabled()) return;
  UnloadSplash();
  state_.NoticeText = page_;
  if (page_.empty()) {
    HideNoticeWindow();
    if (!state_.IsClosing) messages_.Inform(kServerUnreachable);
  }
  ShowNoticeIfNew();
}

void NoticeStep::ShowNoticeIfNew() {
  const NoticeDecision decision = DecideNotice(state_);
  if (decision.log == NoticeLogRead::Failed) {
    HideNoticeWindow();
    if (!state_.IsClosing) messages_.Exclaim(kNoticeLogError);
  }
  if (!decision.is_new) return;
  state_.AbortFlag = 0;
  // Unloading runs NoticeUnloaded, which empties notice_ and leaves the old window to deleteLater,
  // so the assignment below does not destroy it directly.
  if (notice_) notice_->Unload();
  notice_ = std::make_unique<NoticeWindow>(state_, yield_, [this] { NoticeUnloaded(); });
  notice_->show();
  notice_->raise();
}

void NoticeStep::HideNoticeWindow() {
  if (notice_) notice_->hide();
}

void NoticeStep::UnloadWindows() {
  UnloadSplash();
  if (notice_) notice_->Unload();
}

void NoticeStep::ShowNoticeWindow(std::function<void()> on_closed_show_main) {
  if (!notice_) return;
  on_closed_show_main_ = std::move(on_closed_show_main);
  notice_->show();
  notice_->raise();
  notice_->activateWindow();
}

void NoticeStep::UnloadSplash() {
  if (!splash_) return;
  splash_->hide();
  splash_.release()->deleteLater();
}

void NoticeStep::NoticeUnloaded() {
  // Called from inside the window's own handler: it goes once control is back in the loop.
  if (notice_) notice_.release()->deleteLater();
  std::function<void()> show_main;
  // Taken out of the member before the call, so it runs once and a new callback stored during the
  // call is kept.
  show_main.swap(on_closed_show_main_);
  if (show_main) show_main();
}

}  // namespace tb
