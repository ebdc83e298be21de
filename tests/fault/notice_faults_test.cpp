// SPDX-License-Identifier: GPL-3.0-or-later
// The notice step against servers that misbehave for real over loopback: a body that never
// ends, headers that never end, one byte a second, a page in broken Shift_JIS. Start-up always
// goes on, says what it should, and the notice log stays right.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <thread>

#include "stream_server.h"
#include "tests/ui/notice_test_fixture.h"

namespace tb::testing {
namespace {

// Code page 932 bytes of "tessera_boardお知らせ：", "新版" and "公開".
const std::string kSjisMarker = "tessera_board\x82\xA8\x92\x6D\x82\xE7\x82\xB9\x81\x46";
const std::string kSjisNew = "\x90\x56\x94\xC5";
const std::string kSjisOpen = "\x8C\xF6\x8A\x4A";

constexpr long long kMiB = 1 << 20;

using NoticeServerFaults = NoticeStepTest;

std::string Filler(size_t bytes) {
  std::string filler;
  while (filler.size() < bytes) filler += "<p>filler filler filler filler filler</p>\n";
  return filler;
}

// The notice comes first, then the body goes on for ever: the fetch keeps its first mebibyte,
// stops the transfer and shows the notice. Found here: Qt's unlimited read buffer let the
// transfer run on, hundreds of megabytes, while the window's thread was busy.
TEST_F(NoticeServerFaults, AnEndlessBodyIsCutAndItsNoticeShown) {
  const std::string chunk = Filler(64 * 1024);
  StreamServer server([&](StreamServer::Connection& c) {
    if (!c.Send("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                "Connection: close\r\n\r\n<p>" +
                kMarker + "告知<BR>二行目\r\n</p>")) {
      return;
    }
    while (c.Send(chunk)) {
    }
  });
  ASSERT_TRUE(server.listening());
  // Once the body flows, the window's thread is busy elsewhere for a while (painting the splash,
  // a slow machine): the transfer must not run on meanwhile.
  bool busy_once = false;
  yield_.during = [&] {
    if (busy_once || server.sent() == 0) return;
    busy_once = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  NoticeStep& step = Run(server.Host());
  EXPECT_TRUE(busy_once);
  ASSERT_TRUE(step.IsNoticeWindowLoaded());
  EXPECT_EQ(state_.NoticeText, "告知\r\n二行目\r\n");
  EXPECT_TRUE(messages_.shown().empty());
  EXPECT_FALSE(step.IsSplashLoaded());
  // The transfer was stopped soon after the kept mebibyte, not read on and thrown away.
  EXPECT_LT(server.sent(), 64 * kMiB);
}

// The marker only beyond the kept mebibyte: a page without a notice, silently.
TEST_F(NoticeServerFaults, ANoticeBeyondTheKeptPartOfAnEndlessBodyIsNotThere) {
  const std::string chunk = Filler(64 * 1024);
  StreamServer server([&](StreamServer::Connection& c) {
    if (!c.Send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n")) return;
    for (long long sent = 0; sent < 2 * kMiB; sent += static_cast<long long>(chunk.size())) {
      if (!c.Send(chunk)) return;
    }
    if (!c.Send(kMarker + "遠すぎる告知")) return;
    while (c.Send(chunk)) {
    }
  });
  ASSERT_TRUE(server.listening());
  NoticeStep& step = Run(server.Host());
  EXPECT_FALSE(step.IsNoticeWindowLoaded());
  EXPECT_TRUE(messages_.shown().empty());
  EXPECT_LT(server.sent(), 64 * kMiB);
}

// Headers that never end: no reply ever comes, so start-up says the server could not be reached
// and goes on, within the fetch's time limits.
TEST_F(NoticeServerFaults, EndlessHeadersAreGivenUp) {
  const std::string header = "X-Filler: " + std::string(1000, 'a') + "\r\n";
  StreamServer server([&](StreamServer::Connection& c) {
    if (!c.Send("HTTP/1.1 200 OK\r\n")) return;
    while (c.Send(header)) {
    }
  });
  ASSERT_TRUE(server.listening());
  NoticeStep& step = Run(server.Host(), 1000);
  EXPECT_FALSE(step.IsNoticeWindowLoaded());
  ASSERT_EQ(messages_.shown().size(), 1u);
  EXPECT_EQ(messages_.shown()[0].text, kServerUnreachable);
  EXPECT_EQ(messages_.shown()[0].icon, MessageIcon::Information);
  RecordProperty("header_bytes_sent", std::to_string(server.sent()));
}

// One byte a second: the fetch gives up after its time limits, the window stays live meanwhile,
// and start-up says the server could not be reached.
TEST_F(NoticeServerFaults, OneByteASecondIsGivenUpWhileTheWindowStaysLive) {
  const std::string response = TestHttpServer::Response(200, "text/html", kMarker + "遅い告知");
  StreamServer server([&](StreamServer::Connection& c) {
    for (const char byte : response) {
      if (!c.Send(std::string(1, byte)) || !c.Pause(std::chrono::milliseconds(1000))) return;
    }
  });
  ASSERT_TRUE(server.listening());
  int timer_fired = 0;
  QTimer live;
  QObject::connect(&live, &QTimer::timeout, [&] { ++timer_fired; });
  live.start(100);
  NoticeStep& step = Run(server.Host(), 1500);
  live.stop();
  EXPECT_FALSE(step.IsNoticeWindowLoaded());
  ASSERT_EQ(messages_.shown().size(), 1u);
  EXPECT_EQ(messages_.shown()[0].text, kServerUnreachable);
  EXPECT_GT(server.sent(), 0);
  EXPECT_LT(server.sent(), static_cast<long long>(response.size()));
  // The window's own timer kept firing during the wait.
  EXPECT_GE(timer_fired, 10);
}

// Headers at once, then one body byte a second: the fetch ends at its limit for the whole
// request, and start-up goes on.
TEST_F(NoticeServerFaults, ABodyAtOneByteASecondIsGivenUpAsAWhole) {
  StreamServer server([&](StreamServer::Connection& c) {
    if (!c.Send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n" +
                kMarker)) {
      return;
    }
    while (c.Pause(std::chrono::milliseconds(1000)) && c.Send("x")) {
    }
  });
  ASSERT_TRUE(server.listening());
  NoticeStep& step = Run(server.Host(), 1500);
  EXPECT_FALSE(step.IsNoticeWindowLoaded());
  ASSERT_EQ(messages_.shown().size(), 1u);
  EXPECT_EQ(messages_.shown()[0].text, kServerUnreachable);
}

// Broken Shift_JIS in the notice: each byte that does not decode shows as U+FFFD; the notice is
// logged as the log can hold it and is known at the next start.
TEST_F(NoticeServerFaults, BrokenShiftJisShowsReplacementsAndIsKnownOnceConfirmed) {
  const std::string page = "<p>" + kSjisMarker + kSjisNew + "\x81\xFF" + kSjisOpen +
                           "\x82\r\nafter</p>" + "\x90";  // ends inside a character
  for (const char* content_type : {"text/html; charset=Shift_JIS", "text/html"}) {
    SCOPED_TRACE(content_type);
    ServePage(page, content_type);
    NoticeStep& step = Run(Server());
    ASSERT_TRUE(step.IsNoticeWindowLoaded());
    EXPECT_EQ(state_.NoticeText, "新版\uFFFD\uFFFD公開\uFFFD\r\n");
    EXPECT_TRUE(messages_.shown().empty());
    step.notice_window()->Check1->setChecked(true);
    QTest::mouseClick(step.notice_window()->Command1, Qt::LeftButton);
    EXPECT_EQ(ReadLog(), kSjisNew + "??" + kSjisOpen + "?\r\n\r\n");

    Restart();
    EXPECT_FALSE(Run(Server()).IsNoticeWindowLoaded());
    EXPECT_TRUE(messages_.shown().empty());
    Restart();
    std::remove(LogPath().c_str());
  }
}

// A broken byte inside the marker: no marker, no notice, nothing said.
TEST_F(NoticeServerFaults, BrokenShiftJisInsideTheMarkerIsNoNotice) {
  std::string marker = kSjisMarker;
  marker[14] = '\xFF';
  ServePage("<p>" + marker + kSjisNew + "</p>", "text/html; charset=Shift_JIS");
  EXPECT_FALSE(Run(Server()).IsNoticeWindowLoaded());
  EXPECT_TRUE(messages_.shown().empty());
}

// A compression bomb with a notice in its first bytes: Qt gives up on it with "Decompression
// failed" while the status says 200. Nothing was fetched: start-up says so and shows no notice,
// not even from the part that came before the failure.
TEST_F(NoticeServerFaults, ACompressionBombIsNothingFetched) {
  QByteArray page = QByteArray::fromStdString("<p>" + kMarker + "爆弾の告知</p>");
  unsigned x = 1;  // text that packs poorly, so that it comes before the zeros do
  while (page.size() < 100000) {
    x = x * 1103515245u + 12345u;
    page += static_cast<char>('a' + (x >> 16) % 26);
  }
  const QByteArray bomb = qCompress(page + QByteArray(64 << 20, '\0'), 9).mid(4);
  server_.Route("/tessera_board/",
                TestHttpServer::Response(200, "text/html; charset=utf-8", bomb.toStdString(),
                                         "Content-Encoding: deflate\r\n"));
  NoticeStep& step = Run(Server());
  EXPECT_FALSE(step.IsNoticeWindowLoaded());
  ASSERT_EQ(messages_.shown().size(), 1u);
  EXPECT_EQ(messages_.shown()[0].text, kServerUnreachable);
  EXPECT_EQ(messages_.shown()[0].icon, MessageIcon::Information);
}

// The notice server sends the client to another port of its host, where a notice waits: the
// redirect is not followed, and start-up says nothing could be fetched.
TEST_F(NoticeServerFaults, ARedirectToAnotherPortIsNotFollowed) {
  TestHttpServer other;
  ASSERT_TRUE(other.listening());
  other.Route("*", TestHttpServer::Response(200, "text/html; charset=utf-8", kMarker + "別の口"));
  server_.Route("/tessera_board/",
                TestHttpServer::Response(302, "text/html", "moved",
                                         "Location: http://127.0.0.1:" +
                                             std::to_string(other.port()) + "/tessera_board/\r\n"));
  NoticeStep& step = Run(Server());
  EXPECT_FALSE(step.IsNoticeWindowLoaded());
  ASSERT_EQ(messages_.shown().size(), 1u);
  EXPECT_EQ(messages_.shown()[0].text, kServerUnreachable);
  EXPECT_TRUE(other.requests().empty());
}

}  // namespace
}  // namespace tb::testing
