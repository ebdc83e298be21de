// SPDX-License-Identifier: GPL-3.0-or-later
// A failed quick restore while a new notice is on screen: the notice window gives way to the
// messages and goes with the program when it ends.
#include "files_fixture.h"
#include "tests/platform/http_test_server.h"
#include "ui/notice_step.h"
#include "ui/notice_windows.h"

namespace tb::testing {
namespace {

// Notes something before each box, then lets the scripted answers answer.
class WatchedMessages final : public MessageBoxes {
 public:
  WatchedMessages(MessageBoxes& inner, std::function<void()> before)
      : inner_(inner), before_(std::move(before)) {}
  MessageAnswer Show(MessageIcon icon, const std::string& text, MessageButtons buttons) override {
    before_();
    return inner_.Show(icon, text, buttons);
  }

 private:
  MessageBoxes& inner_;
  std::function<void()> before_;
};

class RestoreWithNotice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.listening());
    server.Route("/tessera_board/",
                 TestHttpServer::Response(200, "text/html; charset=utf-8",
                                          "<p>tessera_boardお知らせ：新版公開</p>"));
    h.yield.processEvents = true;
  }
  void TearDown() override {
    h.window.reset();
    step.reset();
  }
  // Start-up on a folder without a quick-save file, with the notice server set.
  bool Start() {
    step = std::make_unique<NoticeStep>(h.state, watched, h.yield,
                                        "127.0.0.1:" + std::to_string(server.port()));
    h.services = std::make_unique<Services>(watched, h.dialogs, h.yield, h.random);
    h.services->programFolder = h.folder;
    h.services->notices = step.get();
    h.window = std::make_unique<MainWindow>(h.state, h.board, *h.services);
    return h.window->StartUp();
  }
  bool NoticeVisible() const {
    return step && step->notice_window() != nullptr && step->notice_window()->isVisible();
  }

  TestHttpServer server;
  Harness h;
  std::vector<bool> visibleAtMessage;
  WatchedMessages watched{h.messages, [this] { visibleAtMessage.push_back(NoticeVisible()); }};
  std::unique_ptr<NoticeStep> step;
};

TEST_F(RestoreWithNotice, NoticeIsHiddenForTheMessagesAndShownAtTheEndOnNo) {
  h.messages.AddAnswers({A::Ok, A::No});
  ASSERT_TRUE(Start());
  EXPECT_EQ(h.Texts(),
            (std::vector<std::string>{"ファイルを読み込みエラーです", "終了しますか？"}));
  EXPECT_EQ(visibleAtMessage, (std::vector<bool>{false, false}));
  // Start-up went on: the notice comes back and the main window waits behind it.
  EXPECT_TRUE(step->IsNoticeWindowLoaded());
  EXPECT_TRUE(NoticeVisible());
  EXPECT_FALSE(h.window->isVisible());
}

TEST_F(RestoreWithNotice, YesUnloadsTheNoticeAndEndsTheProgram) {
  h.messages.AddAnswers({A::Ok, A::Yes});
  EXPECT_FALSE(Start());
  EXPECT_TRUE(h.window->finished());
  EXPECT_EQ(visibleAtMessage, (std::vector<bool>{false, false}));
  EXPECT_FALSE(step->IsNoticeWindowLoaded());
  EXPECT_EQ(h.Texts().size(), 2u);
}

}  // namespace
}  // namespace tb::testing
