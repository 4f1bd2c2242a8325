/*
 * Keeps listeners in an id-keyed map under one mutex. Each Subscription removes its own listener
 * by id when reset or destroyed. publish calls the listeners on the publishing thread.
 */
#include "runtime/event_bus.hpp"

#include <vector>

namespace caravell {

EventBus::Subscription& EventBus::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // This subscription's own listener goes before it takes the other's. The other is left without
    // a bus, so its destructor unsubscribes nothing.
    reset();
    bus_ = std::exchange(other.bus_, nullptr);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void EventBus::Subscription::reset() {
  if (bus_) bus_->unsubscribe(id_);
  bus_ = nullptr;
}

EventBus::Subscription EventBus::subscribe(Listener listener) {
  std::lock_guard lock(mutex_);
  const auto id = nextId_++;
  listeners_.emplace(id, std::move(listener));
  return Subscription(this, id);
}

void EventBus::unsubscribe(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  listeners_.erase(id);
}

void EventBus::publish(const AppEvent& event) {
  std::vector<Listener> targets;
  {
    std::lock_guard lock(mutex_);
    // Listeners are copied under the lock and called after it is released, so a listener may
    // subscribe or unsubscribe without deadlock. A listener removed meanwhile still gets this
    // event.
    for (const auto& [id, listener] : listeners_) targets.push_back(listener);
  }
  for (const auto& listener : targets) {
    try {
      listener(event);
    } catch (...) {
      // One broken listener does not keep the event from the others.
    }
  }
}

}  // namespace caravell
