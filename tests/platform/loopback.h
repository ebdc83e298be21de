// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The socket work the tests' little HTTP servers share: a listener on a port the system picks,
// waits that give up once the server is stopping, and reading a request up to its blank line.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>

namespace tb::testing {

// A listening socket on `address`, or -1; `port` is where it listens.
inline int ListenOnLoopback(const char* address, int& port) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = 0;
  inet_pton(AF_INET, address, &where.sin_addr);
  if (bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
      listen(listener, 8) != 0) {
    close(listener);
    return -1;
  }
  socklen_t length = sizeof where;
  getsockname(listener, reinterpret_cast<sockaddr*>(&where), &length);
  port = ntohs(where.sin_port);
  return listener;
}

using Deadline = std::chrono::steady_clock::time_point;

// Waits until `fd` can be read; false once `stop` is set or `until` has passed.
inline bool WaitReadable(int fd, const std::atomic<bool>& stop, Deadline until = Deadline::max()) {
  while (!stop && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) return true;
  }
  return false;
}

// Reads a request up to and with its blank line; false when the peer goes or `stop` or `until`
// comes first.
inline bool ReadRequestHead(int fd, const std::atomic<bool>& stop, std::string& head,
                            Deadline until = Deadline::max()) {
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (!WaitReadable(fd, stop, until)) return false;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    head.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace tb::testing
