// SPDX-License-Identifier: GPL-3.0-or-later
// What the notice fetch makes of a reply: the charset of its Content-Type, the page decoded by
// it and cut for its notice, whether the transfer gave a page at all, and which redirects are
// followed.
// Input: a Content-Type value up to the first LF, then four bytes of how the transfer ended
// (status, flags, redirect ports), then the body.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/http_reply.h"
#include "storage/notice.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

void CheckCharset(std::string_view content_type, const std::string& charset) {
  TB_FUZZ_CHECK(content_type.find(charset) != std::string_view::npos);
  TB_FUZZ_CHECK(charset.find(';') == std::string::npos);
  TB_FUZZ_CHECK(charset.empty() || (!IsBlank(charset.front()) && !IsBlank(charset.back())));
  // Stated once more as a parameter of its own, first, the same value comes back.
  if (!charset.empty() && charset.find('"') == std::string::npos) {
    TB_FUZZ_CHECK(tb::CharsetOfContentType("text/html; charset=" + charset + ";" +
                                           std::string(content_type)) == charset);
  }
}

void CheckVerdict(const tb::ReplyEnd& end) {
  const bool page = tb::IsFetchedPage(end);
  const bool redirect = end.status >= 300 && end.status < 400;
  if (end.refused_redirect || end.status < 200 || redirect) TB_FUZZ_CHECK(!page);
  if (!end.refused_redirect && !redirect && end.status >= 200 && !end.error) TB_FUZZ_CHECK(page);
  // A transfer that failed on its way is no page, whatever the status says.
  if (end.error && !end.status_error && !end.cut_by_us) TB_FUZZ_CHECK(!page);
}

void CheckRedirect(const tb::Endpoint& from, const tb::Endpoint& to) {
  const bool allowed = tb::IsAllowedRedirect(from, to);
  if (allowed) {
    TB_FUZZ_CHECK(!to.host.empty() && SameIgnoringCase(from.host, to.host));
    TB_FUZZ_CHECK(from.port == to.port);
    TB_FUZZ_CHECK(to.scheme == "https" || (to.scheme == "http" && from.scheme == "http"));
  }
  if (from.scheme == "https" && to.scheme == "http") TB_FUZZ_CHECK(!allowed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t lf = input.find('\n');
  const std::string_view content_type = lf == std::string_view::npos ? input : input.substr(0, lf);
  std::string_view rest = lf == std::string_view::npos ? "" : input.substr(lf + 1);
  unsigned char facts[4] = {};
  for (unsigned char& f : facts) {
    if (rest.empty()) break;
    f = static_cast<unsigned char>(rest.front());
    rest.remove_prefix(1);
  }
  const std::string_view body = rest;

  const std::string charset = tb::CharsetOfContentType(content_type);
  CheckCharset(content_type, charset);
  const std::string page = tb::DecodeNoticePage(body, charset);
  TB_FUZZ_CHECK(tb::fuzz::IsUtf8(page));
  if (const auto notice = tb::CutNotice(page)) TB_FUZZ_CHECK(tb::fuzz::IsUtf8(*notice));

  tb::ReplyEnd end;
  end.status = facts[0] * 4 + (facts[1] & 3);  // 0..1023
  end.error = (facts[1] & 4) != 0;
  end.status_error = (facts[1] & 8) != 0;
  end.cut_by_us = (facts[1] & 16) != 0;
  end.refused_redirect = (facts[1] & 32) != 0;
  CheckVerdict(end);

  static const char* const kSchemes[] = {"http", "https", "ftp", ""};
  tb::Endpoint from{kSchemes[facts[2] & 3], std::string(content_type.substr(0, 64)), facts[3] & 7};
  tb::Endpoint to{kSchemes[(facts[2] >> 2) & 3], charset, (facts[3] >> 3) & 7};
  if ((facts[2] & 16) != 0) to.host = from.host;
  CheckRedirect(from, to);
  CheckRedirect(from, from);
  TB_FUZZ_CHECK(tb::IsAllowedRedirect(from, from) ==
                (!from.host.empty() && (from.scheme == "http" || from.scheme == "https")));
  return 0;
}
