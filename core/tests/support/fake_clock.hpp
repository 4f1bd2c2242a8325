#pragma once
#include <atomic>
#include <chrono>

#include "platform/clock.hpp"

namespace caravell::testing {

// A clock that stands still until a test moves it.
class FakeClock : public Clock {
 public:
  explicit FakeClock(TimePoint start = TimePoint{std::chrono::sys_days{std::chrono::year{2024} / 5 / 1}})
      : now_(start) {}
  TimePoint now() const override { return now_.load(); }
  void set(TimePoint time) { now_ = time; }
  template <class Duration>
  void advance(Duration by) {
    now_ = now_.load() + std::chrono::duration_cast<TimePoint::duration>(by);
  }

 private:
  std::atomic<TimePoint> now_;
};

}  // namespace caravell::testing
