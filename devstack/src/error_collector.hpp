#pragma once
// Stand-in for the error-reporting service: keeps every envelope it receives so
// tests can read what left the program.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace caravell::devstack {

class ErrorCollector {
 public:
  // POST /errors/api/envelope, GET and DELETE /errors/api/received,
  // GET /errors/api/counts ({"event":n,"log":n,"transaction":n,"feedback":n}),
  // PUT /errors/api/outage {"down":bool} (while down every envelope is answered 503).
  void mount(httplib::Server& server);

  std::vector<nlohmann::json> received() const;
  // Waits until at least `count` items have arrived; answers what is there.
  std::vector<nlohmann::json> waitFor(std::size_t count, std::chrono::milliseconds timeout) const;
  void clear();
  // How many items of each type arrived.
  nlohmann::json counts() const;
  void setDown(bool down);

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<nlohmann::json> items_;
  bool down_ = false;
};

}  // namespace caravell::devstack
