// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A loopback HTTP server whose answer is written by a function, byte stream by byte stream, on a
// thread of its own: for servers that never stop sending or send one byte a second.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tests/platform/loopback.h"

namespace tb::testing {

class StreamServer {
 public:
  class Connection {
   public:
    Connection(int fd, const std::atomic<bool>& stop, std::atomic<long long>& sent)
        : fd_(fd), stop_(stop), sent_(sent) {}
    // False once the client has gone or the server is stopping.
    bool Send(const std::string& bytes) {
      size_t done = 0;
      while (done < bytes.size()) {
        if (stop_) return false;
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
        sent_ += n;
      }
      return true;
    }
    // Waits, waking early when the server stops; false then.
    bool Pause(std::chrono::milliseconds period) {
      const auto until = std::chrono::steady_clock::now() + period;
      while (std::chrono::steady_clock::now() < until) {
        if (stop_) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return true;
    }

   private:
    int fd_;
    const std::atomic<bool>& stop_;
    std::atomic<long long>& sent_;
  };
  using Answer = std::function<void(Connection&)>;

  explicit StreamServer(Answer answer) : answer_(std::move(answer)) {
    listener_ = ListenOnLoopback("127.0.0.1", port_);
    if (listener_ < 0) return;
    thread_ = std::thread([this] { Run(); });
  }
  ~StreamServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
  }
  StreamServer(const StreamServer&) = delete;
  StreamServer& operator=(const StreamServer&) = delete;

  bool listening() const { return listener_ >= 0; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  // Bytes sent so far, over all connections.
  long long sent() const { return sent_; }
  int connections() const { return connections_; }

 private:
  void Run() {
    while (WaitReadable(listener_, stop_)) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      ++connections_;
      // The request head, then the answer.
      std::string head;
      if (ReadRequestHead(client, stop_, head)) {
        Connection connection(client, stop_, sent_);
        answer_(connection);
      }
      close(client);
    }
  }

  Answer answer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<long long> sent_{0};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace tb::testing
