// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the notice fetch makes of a reply, without Qt, so that it can be fuzzed on its own: the
// charset a Content-Type declares, which redirects are followed, and whether a finished
// transfer gave a page.
#include <string>
#include <string_view>

namespace tb {

// The charset parameter of a Content-Type value ("text/html; charset=\"Shift_JIS\""): the first
// one, letter case of the name ignored, quotes and blanks around the value removed; empty when
// there is none.
std::string CharsetOfContentType(std::string_view content_type);

// An address as the client will connect to it.
struct Endpoint {
  std::string scheme;  // lower case
  std::string host;    // as parsed; compared without letter case
  int port = -1;       // the scheme's default when the address names none
};

// Only to the same host and the same port, and never from https down to http: a server may move
// the page, not send the client to another service.
bool IsAllowedRedirect(const Endpoint& from, const Endpoint& to);

// How a transfer ended.
struct ReplyEnd {
  int status = 0;                 // the final HTTP status; 0 when no reply came
  bool error = false;             // the transfer ended with an error
  bool status_error = false;      // that error is only the one the status itself stands for
  bool cut_by_us = false;         // the fetch stopped it once the body had reached its limit
  bool refused_redirect = false;  // the fetch stopped it at a redirect it does not follow
};

// A page came: a final status that is no redirect, and a transfer that ended cleanly, with only
// its status's own error (an error page), or was cut at the body limit. A reply whose body
// failed on the way (a compression bomb, broken compression, a connection lost mid-body) gave
// nothing, whatever its status.
bool IsFetchedPage(const ReplyEnd& end);

}  // namespace tb
