#pragma once
// What went wrong when the login made sure of the billing account, kept for the
// billing screen so it can say why invoicing is blocked. Per user, in memory.
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace caravell::billing {

class BootstrapFailures {
 public:
  void record(const std::string& userId, std::string message) {
    std::lock_guard lock(mutex_);
    messages_[userId] = std::move(message);
  }
  void clear(const std::string& userId) {
    std::lock_guard lock(mutex_);
    messages_.erase(userId);
  }
  std::optional<std::string> messageFor(const std::string& userId) const {
    std::lock_guard lock(mutex_);
    const auto it = messages_.find(userId);
    return it == messages_.end() ? std::nullopt : std::optional(it->second);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> messages_;
};

}  // namespace caravell::billing
