// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>

#include "platform/http_fetch.h"
#include "tests/platform/http_test_server.h"

namespace tb {
namespace {

using testing::ClosedLoopbackPort;
using testing::TestHttpServer;

// Runs the events on every yield, as the window's yield does, and counts the calls.
class CountingYield final : public YieldHook {
 public:
  void Yield() override {
    ++calls;
    QCoreApplication::processEvents();
  }
  long calls = 0;
};

class HttpFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.listening());
    // Long enough for a loaded machine; the tests of time-outs shorten it.
    options_.stage_timeout = std::chrono::milliseconds(5000);
  }
  std::string Page() const {
    return "http://127.0.0.1:" + std::to_string(server_.port()) + "/tessera_board/";
  }
  HttpFetchResult Get(const std::string& url) { return HttpGet(url, yield_, options_); }

  TestHttpServer server_;
  CountingYield yield_;
  HttpFetchOptions options_;
};

TEST_F(HttpFetchTest, GetsTheBodyAndItsDeclaredCharset) {
  const std::string body = "<p>tessera_boardお知らせ：新版①</p>";
  server_.Route("/tessera_board/", TestHttpServer::Response(200, "text/html; charset=UTF-8", body));
  const HttpFetchResult result = Get(Page());
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, body);
  EXPECT_EQ(result.charset, "UTF-8");
  EXPECT_FALSE(result.truncated);
  EXPECT_GT(yield_.calls, 0);
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_TRUE(server_.requests()[0].starts_with("GET /tessera_board/ HTTP/1.1\r\n"));
}

TEST_F(HttpFetchTest, CharsetDeclarations) {
  const std::string sjis = "\x90\x56\x94\xC5\x87\x40";
  const std::pair<const char*, const char*> cases[] = {
      {"text/html", ""},
      {"", ""},
      {"text/html; charset=\"Shift_JIS\"", "Shift_JIS"},
      {"text/html;Charset=windows-31j ; q=1", "windows-31j"},
  };
  for (const auto& [content_type, charset] : cases) {
    server_.Route("*", TestHttpServer::Response(200, content_type, sjis));
    const HttpFetchResult result = Get(Page());
    EXPECT_TRUE(result.ok) << content_type << ": " << result.error;
    EXPECT_EQ(result.body, sjis) << content_type;
    EXPECT_EQ(result.charset, charset) << content_type;
  }
}

TEST_F(HttpFetchTest, AnEmptyReplyAndAnErrorPageAreReplies) {
  server_.Route("*", TestHttpServer::Response(200, "text/html", ""));
  HttpFetchResult result = Get(Page());
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.body, "");

  server_.Route("*", TestHttpServer::Response(404, "text/html", "<h1>Not Found</h1>"));
  result = Get(Page());
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.status, 404);
  EXPECT_EQ(result.body, "<h1>Not Found</h1>");
}

TEST_F(HttpFetchTest, ConnectionFailuresGiveNothing) {
  server_.SetMode(TestHttpServer::Mode::CloseAtOnce);
  HttpFetchResult result = Get(Page());
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.body, "");

  result = Get("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/tessera_board/");
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());

  result = Get("ftp://127.0.0.1/tessera_board/");
  EXPECT_FALSE(result.ok);
}

TEST_F(HttpFetchTest, ASilentServerTimesOut) {
  server_.SetMode(TestHttpServer::Mode::Silent);
  options_.stage_timeout = std::chrono::milliseconds(300);
  const HttpFetchResult result = Get(Page());
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "timed out");
  EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(HttpFetchTest, AServerThatNeverFinishesTimesOutAsAWhole) {
  // A byte every 20 ms keeps each stage alive; the four stages together still end.
  server_.trickle_period = std::chrono::milliseconds(20);
  server_.SetMode(TestHttpServer::Mode::Trickle);
  options_.stage_timeout = std::chrono::milliseconds(100);
  const HttpFetchResult result = Get(Page());
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "timed out");
}

TEST_F(HttpFetchTest, KeepsAtMostOneMebibyteOfBody) {
  std::string body;
  for (int i = 0; body.size() < 3u << 20; ++i) body += std::to_string(i) + ",";
  server_.Route("*", TestHttpServer::Response(200, "text/plain", body));
  const HttpFetchResult result = Get(Page());
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.truncated);
  ASSERT_EQ(result.body.size(), 1u << 20);
  EXPECT_EQ(result.body, body.substr(0, 1u << 20));
}

TEST_F(HttpFetchTest, FollowsARedirectOnTheSameHostOnly) {
  server_.Route("/tessera_board/",
                TestHttpServer::Response(302, "text/html", "moved",
                                         "Location: /tessera_board/index.html\r\n"));
  server_.Route("/tessera_board/index.html", TestHttpServer::Response(200, "text/html", "here"));
  HttpFetchResult result = Get(Page());
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.body, "here");

  TestHttpServer other("127.0.0.2");
  if (!other.listening()) GTEST_SKIP() << "no second loopback address";
  const std::string elsewhere =
      "http://127.0.0.2:" + std::to_string(other.port()) + "/tessera_board/";
  other.Route("*", TestHttpServer::Response(200, "text/html", "elsewhere"));
  ASSERT_EQ(Get(elsewhere).body, "elsewhere");  // the other host does answer

  server_.Route("/tessera_board/", TestHttpServer::Response(302, "text/html", "moved",
                                                            "Location: " + elsewhere + "\r\n"));
  result = Get(Page());
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.body, "");
  EXPECT_EQ(other.requests().size(), 1u);  // only the direct request above
}

TEST_F(HttpFetchTest, StopsWaitingWhenAskedTo) {
  server_.SetMode(TestHttpServer::Mode::Silent);
  options_.stage_timeout = std::chrono::milliseconds(600000);
  options_.stop_waiting = [this] { return yield_.calls > 20; };
  const HttpFetchResult result = Get(Page());
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "given up");
}

}  // namespace
}  // namespace tb

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
