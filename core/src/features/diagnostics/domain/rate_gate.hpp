#pragma once
// Lets at most `perSecond` items through in each second and counts the rest, so a
// page stuck in a render loop neither floods the log nor the error reports.
#include <chrono>
#include <cstdint>
#include <mutex>

namespace caravell::diagnostics {

class RateGate {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RateGate(std::size_t perSecond) : perSecond_(perSecond) {}

  // Whether one more item may pass at `now`; a refused one is counted as dropped.
  bool admit(Clock::time_point now);
  // The items dropped since the last call, for one summary record.
  std::uint64_t takeDropped();

 private:
  std::mutex mutex_;
  const std::size_t perSecond_;
  Clock::time_point windowStart_{};
  std::size_t passed_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace caravell::diagnostics
