#include "error_collector.hpp"

namespace caravell::devstack {

void ErrorCollector::mount(httplib::Server& server) {
  server.Post("/errors/api/envelope", [this](const httplib::Request& req, httplib::Response& res) {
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
    arrived_.notify_all();
    res.set_content(R"({"ok":true})", "application/json");
  });
  server.Get("/errors/api/received", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(nlohmann::json(received()).dump(), "application/json");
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
  arrived_.wait_for(lock, timeout, [&] { return items_.size() >= count; });
  return items_;
}

void ErrorCollector::clear() {
  std::lock_guard lock(mutex_);
  items_.clear();
}

}  // namespace caravell::devstack
