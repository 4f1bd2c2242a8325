#pragma once
// httplib's server with limits a page on this machine cannot wear down: every
// connection has a thread of its own up to a cap (503 beyond it), an idle
// connection closes, and a request must arrive whole within a deadline however
// slowly it trickles in.
#include <atomic>
#include <chrono>
#include <cstddef>

#include <httplib.h>

namespace caravell::serve {

struct ConnectionLimits {
  std::size_t maxConnections = 64;
  // A kept-alive connection with no new request closes after this.
  std::chrono::milliseconds idleTimeout{30'000};
  // From its first byte, a request's line, headers and body must be in within this.
  std::chrono::milliseconds requestTimeout{10'000};
  // One write that cannot go out within this ends the connection (a page that stopped reading).
  std::chrono::milliseconds writeTimeout{10'000};
  std::size_t maxRequestsPerConnection = 1000;
};

class BoundedServer : public httplib::Server {
 public:
  explicit BoundedServer(ConnectionLimits limits);

  // Called from a handler: the connection closes after this answer, so a body
  // the answer refused is never read.
  static void closeAfterAnswer();

 private:
  bool process_and_close_socket(socket_t sock) override;

  ConnectionLimits limits_;
};

}  // namespace caravell::serve
