// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tiny HTTP server on 127.0.0.1 for the fetch tests, on a thread of its own so that it answers
// whatever the window's thread is doing. Connections are served one after another.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/loopback.h"

namespace tb::testing {

class TestHttpServer {
 public:
  enum class Mode {
    Reply,        // the raw response of the request's path (or of "*"), then close
    Silent,       // read the request, answer nothing, hold the connection
    CloseAtOnce,  // read the request, close without a byte
    Trickle,      // headers, then one body byte every trickle_period, for ever
  };

  explicit TestHttpServer(const char* address = "127.0.0.1") {
    listener_ = ListenOnLoopback(address, port_);
    if (listener_ < 0) return;
    thread_ = std::thread([this] { Run(); });
  }
  ~TestHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
  }
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  bool listening() const { return listener_ >= 0; }
  int port() const { return port_; }

  void SetMode(Mode mode) { mode_ = mode; }
  // The raw bytes sent for `path`; "*" answers every other path.
  void Route(const std::string& path, std::string raw_response) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(raw_response);
  }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  // A whole response with Content-Length; no Content-Type header when `content_type` is empty.
  static std::string Response(int status, const std::string& content_type, const std::string& body,
                              const std::string& more_headers = "") {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " Whatever\r\n";
    if (!content_type.empty()) head += "Content-Type: " + content_type + "\r\n";
    head += more_headers;
    head += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return head + body;
  }

  std::chrono::milliseconds trickle_period{50};

 private:
  bool SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size() && !stop_) {
      const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return sent == bytes.size();
  }
  void Run() {
    while (WaitReadable(listener_, stop_)) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Serve(client);
      close(client);
    }
  }
  void Serve(int client) {
    std::string head;
    if (!ReadRequestHead(client, stop_, head)) return;
    std::string raw;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(head);
      const size_t space = head.find(' ');
      const std::string path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
      const auto route = routes_.count(path) ? routes_.find(path) : routes_.find("*");
      if (route != routes_.end()) raw = route->second;
    }
    switch (mode_.load()) {
      case Mode::Reply:
        SendAll(client, raw);
        break;
      case Mode::Silent:
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        break;
      case Mode::CloseAtOnce:
        break;
      case Mode::Trickle:
        if (!SendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n")) return;
        while (!stop_ && SendAll(client, "x")) std::this_thread::sleep_for(trickle_period);
        break;
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<Mode> mode_{Mode::Reply};
  mutable std::mutex mutex_;
  std::map<std::string, std::string> routes_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on: bound once, then released.
inline int ClosedLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &where.sin_addr);
  bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where);
  socklen_t length = sizeof where;
  getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
  close(fd);
  return ntohs(where.sin_port);
}

}  // namespace tb::testing
