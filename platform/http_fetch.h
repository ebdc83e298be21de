// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One HTTP GET that waits for its reply through the yield hook, so the window stays live.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "core/hooks.h"

namespace tb {

struct HttpFetchOptions {
  // Longest wait in each stage of the request (name resolution, connection, sending, receiving):
  // the request is given up when nothing has moved for this long, or when all four stages
  // together have taken four times as long.
  std::chrono::milliseconds stage_timeout{20000};
  // Bytes of body kept; the transfer stops once this much has come.
  std::size_t max_body_bytes = std::size_t{1} << 20;
  // Tested after each yield; true gives the request up (the program is closing).
  std::function<bool()> stop_waiting;
};

struct HttpFetchResult {
  // A page came: any final HTTP status (an error page too), its body possibly empty, and the
  // transfer did not fail on the way (see IsFetchedPage).
  bool ok = false;
  int status = 0;          // HTTP status, 0 when no reply came
  std::string body;        // the raw body bytes, at most max_body_bytes
  std::string charset;     // the charset parameter of the reply's Content-Type; empty when none
  bool truncated = false;  // the body was longer than max_body_bytes
  std::string error;       // why it failed, for diagnostics; empty when ok
};

// GETs `url` (http or https). Redirects are followed only to the same host and port, never from
// https down to http. The hook must run the window's events: the reply is only seen through them.
HttpFetchResult HttpGet(const std::string& url, YieldHook& yield,
                        const HttpFetchOptions& options = {});

}  // namespace tb
