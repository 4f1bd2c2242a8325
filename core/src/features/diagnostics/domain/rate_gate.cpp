/*
 * Counts admissions in fixed one-second windows under one mutex; refused items pile up in a
 * counter that takeDropped reads and resets.
 */
#include "features/diagnostics/domain/rate_gate.hpp"

namespace caravell::diagnostics {

bool RateGate::admit(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (now - windowStart_ >= std::chrono::seconds(1)) {
    windowStart_ = now;
    passed_ = 0;
  }
  // With perSecond zero, every item is refused.
  if (passed_ < perSecond_) {
    ++passed_;
    return true;
  }
  ++dropped_;
  return false;
}

std::uint64_t RateGate::takeDropped() {
  std::lock_guard lock(mutex_);
  const auto dropped = dropped_;
  dropped_ = 0;
  return dropped;
}

}  // namespace caravell::diagnostics
