/*
 * Collects published calendar changes under a mutex until drain takes them all, so publish and
 * drain may be called from different threads.
 */
#include "features/calendar/domain/calendar_outbox.hpp"

namespace caravell::calendar {

void PendingCalendarChanges::publish(const std::vector<CalendarChange>& changes) {
  std::lock_guard lock(mutex_);
  pending_.insert(pending_.end(), changes.begin(), changes.end());
}

std::vector<CalendarChange> PendingCalendarChanges::drain() {
  std::lock_guard lock(mutex_);
  // Returns the whole buffer and leaves an empty one, so each change is handed out only once.
  return std::exchange(pending_, {});
}

}  // namespace caravell::calendar
