// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A notice step against a loopback server, with a temp program folder and scripted answers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/app_state.h"
#include "platform/message_box.h"
#include "tests/platform/http_test_server.h"
#include "ui/notice_step.h"
#include "ui/notice_windows.h"

namespace tb::testing {

class EventsYield final : public YieldHook {
 public:
  void Yield() override {
    ++calls;
    if (during) during();
    QCoreApplication::processEvents();
  }
  long calls = 0;
  std::function<void()> during;
};

inline const std::string kMarker = "tessera_boardお知らせ：";

class NoticeStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(server_.listening());
    state_.AppFolder = folder_.path().toStdString() + "/";
  }
  void TearDown() override {
    step_.reset();
    QCoreApplication::processEvents();
  }
  std::string Server() const { return "127.0.0.1:" + std::to_string(server_.port()); }
  void ServePage(const std::string& body, const std::string& content_type = "text/html") {
    server_.Route("/tessera_board/", TestHttpServer::Response(200, content_type, body));
  }
  // The stages are long enough for a loaded machine; tests of silent servers shorten them.
  NoticeStep& MakeStep(const std::string& setting, int stage_ms = 5000) {
    step_ = std::make_unique<NoticeStep>(state_, messages_, yield_, setting);
    step_->fetch_options().stage_timeout = std::chrono::milliseconds(stage_ms);
    return *step_;
  }
  // Start-up's part: fetch, then finish unless a close request came.
  NoticeStep& Run(const std::string& setting, int stage_ms = 5000) {
    NoticeStep& step = MakeStep(setting, stage_ms);
    step.RunFetch();
    if (!state_.IsClosing) step.FinishStep();
    return step;
  }
  // The next start: fresh state and step, the same folder.
  void Restart() {
    step_.reset();
    QCoreApplication::processEvents();
    const std::string folder = state_.AppFolder;
    state_ = AppState{};
    state_.AppFolder = folder;
  }
  std::string LogPath() const { return state_.AppFolder + "InfoLog.txt"; }
  std::string ReadLog() const {
    std::ifstream in(LogPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool LogExists() const { return std::ifstream(LogPath()).good(); }

  QTemporaryDir folder_;
  TestHttpServer server_;
  AppState state_;
  ScriptedMessageBoxes messages_{{}, false};
  EventsYield yield_;
  std::unique_ptr<NoticeStep> step_;
};

}  // namespace tb::testing
