#pragma once
// Events from the core to the page: {type, payload}. Listeners run on the
// publishing thread and must return quickly; the core never waits for the page.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace caravell {

struct AppEvent {
  std::string type;
  nlohmann::json payload;

  nlohmann::json toJson() const { return {{"type", type}, {"payload", payload}}; }
};

class EventBus {
 public:
  using Listener = std::function<void(const AppEvent&)>;

  // Unsubscribes when destroyed.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(EventBus* bus, std::uint64_t id) : bus_(bus), id_(id) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }
    void reset();

   private:
    EventBus* bus_ = nullptr;
    std::uint64_t id_ = 0;
  };

  [[nodiscard]] Subscription subscribe(Listener listener);
  void publish(const AppEvent& event);
  void publish(std::string type, nlohmann::json payload = nullptr) { publish(AppEvent{std::move(type), std::move(payload)}); }

 private:
  void unsubscribe(std::uint64_t id);

  std::mutex mutex_;
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, Listener> listeners_;
};

}  // namespace caravell
