/*
 * Serves the collector's HTTP routes and the calls tests make in-process, all over one
 * mutex-guarded list of parsed JSON items and a down flag. Posted envelopes are appended and wake
 * waitFor; received, counts and clear read or reset that list, and the outage route sets the flag
 * that makes new envelopes answer 503.
 */
#include "error_collector.hpp"

namespace caravell::devstack {

void ErrorCollector::mount(httplib::Server& server) {
  // The flag is read under its own lock, released before parsing so a large body never holds the
  // mutex; appending takes the lock again.
  server.Post("/errors/api/envelope", [this](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(mutex_);
      if (down_) {
        res.status = 503;
        res.set_content(R"({"error":"the collector is down"})", "application/json");
        return;
      }
    }
    auto item = nlohmann::json::parse(req.body, nullptr, false);
    if (item.is_discarded() || !item.is_object()) {
      res.status = 400;
      res.set_content(R"({"error":"body must be a JSON object"})", "application/json");
      return;
    }
    {
      std::lock_guard lock(mutex_);
      items_.push_back(std::move(item));
    }
    // Notifying after the lock is dropped lets woken waiters take the mutex at once.
    arrived_.notify_all();
    res.set_content(R"({"ok":true})", "application/json");
  });
  server.Get("/errors/api/received", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(nlohmann::json(received()).dump(), "application/json");
  });
  server.Get("/errors/api/counts", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(counts().dump(), "application/json");
  });
  server.Put("/errors/api/outage", [this](const httplib::Request& req, httplib::Response& res) {
    const auto body = nlohmann::json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.contains("down") || !body["down"].is_boolean()) {
      res.status = 400;
      res.set_content(R"({"error":"send {\"down\":true|false}"})", "application/json");
      return;
    }
    setDown(body["down"].get<bool>());
    res.set_content(R"({"ok":true})", "application/json");
  });
  server.Delete("/errors/api/received", [this](const httplib::Request&, httplib::Response& res) {
    clear();
    res.set_content(R"({"ok":true})", "application/json");
  });
}

std::vector<nlohmann::json> ErrorCollector::received() const {
  std::lock_guard lock(mutex_);
  return items_;
}

std::vector<nlohmann::json> ErrorCollector::waitFor(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // After the timeout this returns whatever is there, possibly fewer than `count` items, so
  // callers check the size.
  arrived_.wait_for(lock, timeout, [&] { return items_.size() >= count; });
  return items_;
}

void ErrorCollector::clear() {
  std::lock_guard lock(mutex_);
  items_.clear();
  // Clearing also ends any outage.
  down_ = false;
}

nlohmann::json ErrorCollector::counts() const {
  std::lock_guard lock(mutex_);
  // The four known types always appear, even at zero; an item without "type" counts as "other",
  // and any other type gets its own key.
  nlohmann::json counts = {{"event", 0}, {"log", 0}, {"transaction", 0}, {"feedback", 0}};
  for (const auto& item : items_) {
    const auto type = item.value("type", std::string("other"));
    counts[type] = counts.value(type, 0) + 1;
  }
  return counts;
}

void ErrorCollector::setDown(bool down) {
  std::lock_guard lock(mutex_);
  down_ = down;
}

}  // namespace caravell::devstack
