// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http_reply.h"

#include <algorithm>

namespace tb {
namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

std::string CharsetOfContentType(std::string_view content_type) {
  size_t start = 0;
  while (start <= content_type.size()) {
    size_t end = content_type.find(';', start);
    if (end == std::string_view::npos) end = content_type.size();
    const std::string_view parameter = Trimmed(content_type.substr(start, end - start));
    // Moved on before the continue below. After the last piece it is size() + 1, which ends the
    // loop.
    start = end + 1;
    const size_t equals = parameter.find('=');
    if (equals == std::string_view::npos ||
        !SameIgnoringCase(Trimmed(parameter.substr(0, equals)), "charset")) {
      continue;
    }
    std::string_view value = Trimmed(parameter.substr(equals + 1));
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = Trimmed(value.substr(1, value.size() - 2));
    }
    return std::string(value);
  }
  return {};
}

bool IsAllowedRedirect(const Endpoint& from, const Endpoint& to) {
  // The ports must match even for a step up to https, so http on 80 to https on 443 is refused.
  if (to.host.empty() || !SameIgnoringCase(to.host, from.host) || to.port != from.port) {
    return false;
  }
  if (to.scheme == "https") return from.scheme == "https" || from.scheme == "http";
  return to.scheme == "http" && from.scheme == "http";
}

bool IsFetchedPage(const ReplyEnd& end) {
  if (end.refused_redirect) return false;
  // Below 200 covers both 0, when no reply came, and interim statuses.
  if (end.status < 200 || (end.status >= 300 && end.status < 400)) return false;
  // Tested before error, since our own cut normally leaves a cancel error.
  if (end.cut_by_us) return true;
  if (!end.error) return true;
  // A 404 with just its own error passes; a 200 with an error does not.
  return end.status >= 400 && end.status_error;
}

}  // namespace tb
