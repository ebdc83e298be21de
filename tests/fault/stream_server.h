#pragma once
// A loopback HTTP server whose answer is written by a function, byte stream by byte stream, on a
// thread of its own: for servers that never stop sending or send one byte a second.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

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
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &where.sin_addr);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        listen(listener_, 8) != 0) {
      close(listener_);
      listener_ = -1;
      return;
    }
    socklen_t length = sizeof where;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&where), &length);
    port_ = ntohs(where.sin_port);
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
  bool Readable(int fd) {
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }
  void Run() {
    while (Readable(listener_)) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      ++connections_;
      // The request head, then the answer.
      std::string head;
      char buffer[4096];
      while (head.find("\r\n\r\n") == std::string::npos && Readable(client)) {
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<size_t>(n));
      }
      if (head.find("\r\n\r\n") != std::string::npos) {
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
