// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <utility>
#include <vector>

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
    // Delivers Qt's pending events while HttpGet waits.
    QCoreApplication::processEvents();
  }
  // Shows that a fetch yielded at all, and serves as a clock for the test that gives up waiting.
  long calls = 0;
};

class HttpFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here keeps the test body from running against a server that is not there.
    ASSERT_TRUE(server_.listening());
    // Long enough for a loaded machine; the tests of time-outs shorten it.
    options_.stage_timeout = std::chrono::milliseconds(5000);
  }
  std::string Page() const {
    // The port is known only once the server listens. The path, with its final slash, is the one
    // the tests register as a route.
    return "http://127.0.0.1:" + std::to_string(server_.port()) + "/tessera_board/";
  }
  // Reads the options at the time of the call, so a test changes them before it calls this.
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
  // These bytes are not valid UTF-8, so the comparison below shows that the body is handed on
  // unconverted, whatever charset was declared.
  const std::string sjis = "\x90\x56\x94\xC5\x87\x40";
  // Without a declaration the charset is empty. Quotes are removed, the parameter's name may be in
  // either case, and the value ends before the blank and semicolon: "Charset=windows-31j ; q=1"
  // gives "windows-31j".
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

// ok tells whether a reply came through, not whether the page was found. A caller that cares about
// a 404 has to look at the status.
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

// Three ways to get no reply: the server hangs up, nothing listens on the port, and the scheme is
// not one the fetch accepts.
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
  // The request did arrive, so the time ran out while waiting for the reply and not while
  // connecting.
  EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(HttpFetchTest, AServerThatNeverFinishesTimesOutAsAWhole) {
  // A byte every 20 ms keeps each stage alive; the four stages together still end.
  server_.trickle_period = std::chrono::milliseconds(20);
  server_.SetMode(TestHttpServer::Mode::Trickle);
  // Bytes come every 20 ms against a limit of 100, so silence alone would not end this fetch. Four
  // stages of 100 ms put the whole at about 400 ms.
  options_.stage_timeout = std::chrono::milliseconds(100);
  const HttpFetchResult result = Get(Page());
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "timed out");
}

TEST_F(HttpFetchTest, KeepsAtMostOneMebibyteOfBody) {
  std::string body;
  // Counting numbers, "0,1,2,", make the text differ from place to place, so a wrong part of the
  // body would not match. It grows to at least 3,145,728 bytes, three times what is kept.
  for (int i = 0; body.size() < 3u << 20; ++i) body += std::to_string(i) + ",";
  server_.Route("*", TestHttpServer::Response(200, "text/plain", body));
  const HttpFetchResult result = Get(Page());
  EXPECT_TRUE(result.ok) << result.error;
  // Cutting the body is not a failure: ok stays true and truncated tells the caller. What is kept
  // is the first 1,048,576 bytes.
  EXPECT_TRUE(result.truncated);
  ASSERT_EQ(result.body.size(), 1u << 20);
  EXPECT_EQ(result.body, body.substr(0, 1u << 20));
}

TEST_F(HttpFetchTest, FollowsARedirectOnTheSameHostAndPortOnly) {
  const std::string here = "http://127.0.0.1:" + std::to_string(server_.port());
  // The target comes once as a bare path and once as a full address with the same host and port;
  // both must be followed.
  for (const std::string& location :
       {std::string("/tessera_board/index.html"), here + "/tessera_board/index.html"}) {
    server_.Route("/tessera_board/", TestHttpServer::Response(302, "text/html", "moved",
                                                              "Location: " + location + "\r\n"));
    server_.Route("/tessera_board/index.html", TestHttpServer::Response(200, "text/html", "here"));
    const HttpFetchResult result = Get(Page());
    EXPECT_TRUE(result.ok) << location << ": " << result.error;
    EXPECT_EQ(result.body, "here") << location;
  }

  // Another port of the same host, and another host: neither is asked.
  TestHttpServer other_port;
  ASSERT_TRUE(other_port.listening());
  other_port.Route("*", TestHttpServer::Response(200, "text/html", "other port"));
  // Each address is paired with its server, so the loop can count the requests that reached it.
  std::vector<std::pair<std::string, TestHttpServer*>> elsewhere = {
      {"http://127.0.0.1:" + std::to_string(other_port.port()) + "/tessera_board/", &other_port}};
  TestHttpServer other_host("127.0.0.2");
  if (other_host.listening()) {
    other_host.Route("*", TestHttpServer::Response(200, "text/html", "other host"));
    elsewhere.emplace_back(
        "http://127.0.0.2:" + std::to_string(other_host.port()) + "/tessera_board/", &other_host);
  }
  for (const auto& [address, server] : elsewhere) {
    ASSERT_TRUE(Get(address).ok) << address;  // it does answer when asked directly
    // The first server now sends the fetch to the address that has just answered, so a failure
    // here comes from refusing the redirect and not from a dead target.
    server_.Route("/tessera_board/", TestHttpServer::Response(302, "text/html", "moved",
                                                              "Location: " + address + "\r\n"));
    const HttpFetchResult result = Get(Page());
    EXPECT_FALSE(result.ok) << address;
    EXPECT_EQ(result.body, "") << address;
    EXPECT_EQ(server->requests().size(), 1u) << address;  // only the direct request
  }
}

// The transfer fails while the body comes, whatever the status says: a compression bomb (Qt stops
// it with "Decompression failed"), broken compression, a connection lost mid-body. Nothing was
// fetched, and no part of the body is handed on.
TEST_F(HttpFetchTest, ABodyThatFailsOnTheWayIsNothingFetched) {
  const QByteArray page = "<p>tessera_boardお知らせ：告知</p>";
  // qCompress puts a four-byte length before its zlib stream, and mid(4) drops it, leaving what
  // the deflate encoding carries. The 67,108,864 zero bytes shrink to a small reply that unpacks
  // to far more than its size.
  const QByteArray bomb = qCompress(page + QByteArray(64 << 20, '\0'), 9).mid(4);  // zlib stream
  struct Case {
    const char* name;
    std::string response;
  };
  // The broken gzip case sends plain text under a gzip header. The last one promises 1000 bytes,
  // sends only the short page and closes.
  const Case cases[] = {
      {"bomb, 200", TestHttpServer::Response(200, "text/html", bomb.toStdString(),
                                             "Content-Encoding: deflate\r\n")},
      {"bomb, 404", TestHttpServer::Response(404, "text/html", bomb.toStdString(),
                                             "Content-Encoding: deflate\r\n")},
      {"broken gzip, 200", TestHttpServer::Response(200, "text/html", page.toStdString(),
                                                    "Content-Encoding: gzip\r\n")},
      {"lost mid-body, 200",
       "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" + page.toStdString()},
  };
  for (const Case& c : cases) {
    server_.Route("*", c.response);
    const HttpFetchResult result = Get(Page());
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_EQ(result.body, "") << c.name;
    EXPECT_FALSE(result.error.empty()) << c.name;
  }
  // The same page, compressed whole, comes.
  server_.Route("*",
                TestHttpServer::Response(200, "text/html", qCompress(page, 9).mid(4).toStdString(),
                                         "Content-Encoding: deflate\r\n"));
  // The counterpart to the cases above: compression as such is accepted, so they fail because of
  // their bodies and not because of the header.
  const HttpFetchResult result = Get(Page());
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.body, page.toStdString());
}

TEST_F(HttpFetchTest, StopsWaitingWhenAskedTo) {
  server_.SetMode(TestHttpServer::Mode::Silent);
  // Ten minutes, so that a time-out cannot be what ends the wait.
  options_.stage_timeout = std::chrono::milliseconds(600000);
  // Turns true at the 21st yield. The error text then tells giving up apart from running out of
  // time.
  options_.stop_waiting = [this] { return yield_.calls > 20; };
  const HttpFetchResult result = Get(Page());
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "given up");
}

}  // namespace
}  // namespace tb

int main(int argc, char** argv) {
  // One application for the whole run, made before the first test because the fetches need Qt's
  // event handling; it lives until the last test has finished.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
