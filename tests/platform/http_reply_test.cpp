// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http_reply.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(CharsetOfContentType, TakesTheFirstCharsetParameter) {
  const std::pair<const char*, const char*> cases[] = {
      {"text/html; charset=\"Shift_JIS\"", "Shift_JIS"},
      {"text/html;Charset=windows-31j ; q=1", "windows-31j"},
      {"text/html; foo=bar;  CHARSET = euc-jp ", "euc-jp"},
      {"charset=utf-8", "utf-8"},
      {"text/html; charset=\" UTF-8 \"", "UTF-8"},
      {"text/html; charset=a; charset=b", "a"},
      {"text/html", ""},
      {"", ""},
      {"text/html; charset=", ""},
      {"text/html; charset=\"\"", ""},
      {"text/html; xcharset=utf-8", ""},
      {"text/html; charset", ""},
  };
  for (const auto& [content_type, charset] : cases) {
    EXPECT_EQ(CharsetOfContentType(content_type), charset) << content_type;
  }
}

TEST(IsAllowedRedirect, SameHostAndPortAndNeverDownToHttp) {
  struct Case {
    Endpoint from, to;
    bool allowed;
  };
  const Case cases[] = {
      {{"http", "example.org", 80}, {"http", "example.org", 80}, true},
      {{"http", "example.org", 80}, {"http", "EXAMPLE.org", 80}, true},
      {{"https", "example.org", 443}, {"https", "example.org", 443}, true},
      {{"http", "example.org", 8443}, {"https", "example.org", 8443}, true},
      {{"http", "127.0.0.1", 8080}, {"http", "127.0.0.1", 8081}, false},
      {{"http", "example.org", 80}, {"https", "example.org", 443}, false},  // another port
      {{"https", "example.org", 443}, {"http", "example.org", 443}, false},
      {{"https", "example.org", 8080}, {"http", "example.org", 8080}, false},
      {{"http", "example.org", 80}, {"http", "example.net", 80}, false},
      {{"http", "example.org", 80}, {"http", "", 80}, false},
      {{"http", "example.org", 80}, {"ftp", "example.org", 80}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAllowedRedirect(c.from, c.to), c.allowed)
        << c.from.scheme << "://" << c.from.host << ":" << c.from.port << " -> " << c.to.scheme
        << "://" << c.to.host << ":" << c.to.port;
  }
}

TEST(IsFetchedPage, AFailedTransferIsNoPageWhateverTheStatus) {
  struct Case {
    ReplyEnd end;
    bool page;
  };
  const Case cases[] = {
      {{200, false, false, false, false}, true},
      {{200, true, false, false, false}, false},  // a bomb, broken compression, a lost body
      {{200, true, false, true, false}, true},    // cut at the limit by the fetch
      {{404, true, true, false, false}, true},    // an error page
      {{404, true, false, false, false}, false},  // an error page whose body failed
      {{302, false, false, false, true}, false},
      {{302, false, false, false, false}, false},
      {{0, true, false, false, false}, false},
      {{199, false, false, false, false}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsFetchedPage(c.end), c.page)
        << c.end.status << " error " << c.end.error << " status error " << c.end.status_error
        << " cut " << c.end.cut_by_us;
  }
}

}  // namespace
}  // namespace tb
