#pragma once
// Where committed calendar changes go for the copies on other servers (an external
// calendar, the booking server). Changes are handed over only after their
// transaction committed; a failed write hands over nothing.
#include <mutex>
#include <utility>
#include <string>
#include <vector>

namespace caravell::calendar {

enum class ChangeKind { Created, Updated, Deleted, SeriesDeleted };

struct CalendarChange {
  ChangeKind kind;
  std::string appointmentId;
  bool operator==(const CalendarChange&) const = default;
};

class CalendarOutbox {
 public:
  virtual ~CalendarOutbox() = default;
  // Must not throw or block.
  virtual void publish(const std::vector<CalendarChange>& changes) = 0;
};

// Keeps what was published until someone drains it.
class PendingCalendarChanges final : public CalendarOutbox {
 public:
  void publish(const std::vector<CalendarChange>& changes) override;
  std::vector<CalendarChange> drain();

 private:
  std::mutex mutex_;
  std::vector<CalendarChange> pending_;
};

}  // namespace caravell::calendar
