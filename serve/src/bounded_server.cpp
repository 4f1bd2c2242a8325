#include "bounded_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace caravell::serve {
namespace {

using Clock = std::chrono::steady_clock;
// Waits are cut into slices so a stopping server is noticed quickly.
constexpr auto kWaitSlice = std::chrono::milliseconds(100);

// Set on the accepting thread while a connection over the cap is handed over.
thread_local bool tOverCap = false;
// The connection this thread serves: whether it closes after the current answer.
thread_local bool* tCloseAfterAnswer = nullptr;

// Waits until the socket is ready for `events`, the deadline passes (false) or the
// server stops (false).
bool waitFor(int fd, short events, Clock::time_point deadline, const std::atomic<socket_t>& listening) {
  for (;;) {
    if (listening == INVALID_SOCKET) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const auto slice = std::clamp(left, std::chrono::milliseconds(0), std::chrono::milliseconds(kWaitSlice));
    pollfd entry{fd, events, 0};
    const int n = ::poll(&entry, 1, static_cast<int>(slice.count()));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
    if (n == 0 && left <= slice) return false;
  }
}

void addressOf(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                      : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  if (rc != 0) return;
  std::array<char, INET6_ADDRSTRLEN> text{};
  if (address.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &v4->sin_addr, text.data(), text.size());
    port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, text.data(), text.size());
    port = ntohs(v6->sin6_port);
  }
  ip = text.data();
}

// One connection's socket with the read deadline of the request under way.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(socket_t sock, const ConnectionLimits& limits, const std::atomic<socket_t>& listening)
      : sock_(sock), limits_(limits), listening_(listening) {}

  // Waits for the next request's first byte; false when the connection idled out or the server stops.
  bool awaitRequest() {
    if (begin_ == end_ && !waitFor(sock_, POLLIN, Clock::now() + limits_.idleTimeout, listening_)) return false;
    readDeadline_ = Clock::now() + limits_.requestTimeout;
    return true;
  }
  // A read ran out of time or failed: what is left of the request cannot be trusted.
  bool readFailed() const { return readFailed_; }

  bool is_readable() const override { return begin_ < end_ || waitFor(sock_, POLLIN, readDeadline_, listening_); }

  bool is_writable() const override {
    if (!waitFor(sock_, POLLOUT, Clock::now() + limits_.writeTimeout, listening_)) return false;
    // Still open? A peer that went away reads as end of stream.
    pollfd entry{sock_, POLLIN, 0};
    if (::poll(&entry, 1, 0) <= 0) return true;
    char probe = 0;
    return ::recv(sock_, &probe, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
  }

  ssize_t read(char* ptr, size_t size) override {
    if (begin_ == end_) {
      if (!waitFor(sock_, POLLIN, readDeadline_, listening_)) return fail();
      // Large reads go straight to the caller; small ones (the line reader asks for one byte) fill the buffer.
      if (size >= buffer_.size()) {
        const ssize_t n = receive(ptr, size);
        return n < 0 ? fail() : n;
      }
      const ssize_t n = receive(buffer_.data(), buffer_.size());
      if (n <= 0) return n < 0 ? fail() : 0;
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
    }
    const std::size_t count = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_.data() + begin_, count);
    begin_ += count;
    return static_cast<ssize_t>(count);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!waitFor(sock_, POLLOUT, Clock::now() + limits_.writeTimeout, listening_)) return -1;
    for (;;) {
      const ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n >= 0 || errno != EINTR) return n;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, false, ip, port); }
  socket_t socket() const override { return sock_; }

 private:
  ssize_t receive(char* into, std::size_t size) {
    for (;;) {
      const ssize_t n = ::recv(sock_, into, size, MSG_DONTWAIT);
      if (n >= 0 || errno != EINTR) return n;
    }
  }
  ssize_t fail() {
    readFailed_ = true;
    return -1;
  }

  socket_t sock_;
  const ConnectionLimits& limits_;
  const std::atomic<socket_t>& listening_;
  Clock::time_point readDeadline_ = Clock::now();
  std::array<char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool readFailed_ = false;
};

// A thread per connection, at most `cap` of them. A connection over the cap runs
// on the accepting thread, which answers 503 at once and never waits on it.
class ConnectionThreads final : public httplib::TaskQueue {
 public:
  explicit ConnectionThreads(std::size_t cap) : cap_(cap) {}
  ~ConnectionThreads() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    std::unique_lock lock(mutex_);
    reapFinished();
    if (running_ >= cap_) {
      lock.unlock();
      tOverCap = true;
      fn();
      tOverCap = false;
      return;
    }
    ++running_;
    auto& worker = workers_.emplace_back();
    worker.thread = std::thread([this, &worker, fn = std::move(fn)] {
      fn();
      std::lock_guard done(mutex_);
      --running_;
      worker.finished = true;
    });
  }

  void shutdown() override {
    std::unique_lock lock(mutex_);
    auto workers = std::move(workers_);
    workers_.clear();
    lock.unlock();
    for (auto& worker : workers) {
      if (worker.thread.joinable()) worker.thread.join();
    }
  }

 private:
  struct Worker {
    std::thread thread;
    bool finished = false;
  };

  void reapFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (!it->finished) {
        ++it;
        continue;
      }
      it->thread.join();
      it = workers_.erase(it);
    }
  }

  const std::size_t cap_;
  std::mutex mutex_;
  std::size_t running_ = 0;
  // A list: a running thread holds a reference to its own entry.
  std::list<Worker> workers_;
};

void closeSocket(socket_t sock) {
  ::shutdown(sock, SHUT_WR);
  // Whatever the client already sent is dropped here, so closing does not reset the answer away.
  std::array<char, 4096> drain{};
  while (::recv(sock, drain.data(), drain.size(), MSG_DONTWAIT) > 0) {
  }
  ::close(sock);
}

void refuseOverCap(socket_t sock) {
  static constexpr std::string_view kAnswer =
      "HTTP/1.1 503 Service Unavailable\r\n"
      "Content-Type: text/plain\r\n"
      "Content-Length: 20\r\n"
      "Retry-After: 1\r\n"
      "Connection: close\r\n"
      "\r\n"
      "Too many connections";
  ::send(sock, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  closeSocket(sock);
}

}  // namespace

BoundedServer::BoundedServer(ConnectionLimits limits) : limits_(limits) {
  new_task_queue = [cap = limits_.maxConnections] { return new ConnectionThreads(cap); };
  // Only what the Keep-Alive answer header announces; the loop below enforces both.
  set_keep_alive_timeout(
      std::max<time_t>(1, std::chrono::duration_cast<std::chrono::seconds>(limits_.idleTimeout).count()));
  set_keep_alive_max_count(limits_.maxRequestsPerConnection);
}

void BoundedServer::closeAfterAnswer() {
  if (tCloseAfterAnswer) *tCloseAfterAnswer = true;
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
  if (tOverCap) {
    refuseOverCap(sock);
    return false;
  }
  ConnectionStream stream(sock, limits_, svr_sock_);
  bool ok = true;
  for (std::size_t left = limits_.maxRequestsPerConnection; left > 0 && stream.awaitRequest(); --left) {
    bool closeAfter = false;
    tCloseAfterAnswer = &closeAfter;
    bool clientClosed = false;
    ok = process_request(stream, left == 1, clientClosed, {});
    tCloseAfterAnswer = nullptr;
    if (!ok || clientClosed || closeAfter || stream.readFailed()) break;
  }
  closeSocket(sock);
  return ok;
}

}  // namespace caravell::serve
