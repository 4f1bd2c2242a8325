#pragma once
// While the user's data is being replaced (a restore), nothing else may read or
// write it. The work that replaces it enters maintenance: commands already
// running finish first, every other command is answered with the expected
// failure MAINTENANCE, and the page is told to block its screens. The core
// (app/maintenance_mode.hpp) provides it as a seam; leaving is the hold's end.
#include <functional>
#include <string>
#include <utility>

#include "common/result.hpp"

namespace caravell {

inline constexpr std::string_view kMaintenanceCode = "MAINTENANCE";
inline constexpr std::string_view kMaintenanceBusyCode = "MAINTENANCE_BUSY";
inline constexpr std::string_view kMaintenanceChangedEvent = "maintenance.changed";

// Maintenance lasts as long as its hold.
class MaintenanceHold {
 public:
  MaintenanceHold() = default;
  explicit MaintenanceHold(std::function<void()> end) : end_(std::move(end)) {}
  MaintenanceHold(MaintenanceHold&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
  MaintenanceHold& operator=(MaintenanceHold&&) = delete;
  MaintenanceHold(const MaintenanceHold&) = delete;
  MaintenanceHold& operator=(const MaintenanceHold&) = delete;
  ~MaintenanceHold() {
    if (end_) end_();
  }

 private:
  std::function<void()> end_;
};

class Maintenance {
 public:
  virtual ~Maintenance() = default;
  // Refuses new commands from now on, waits until the ones running beside the
  // caller have finished, then tells the page (`labelKey` names the work). Fails
  // with MAINTENANCE when maintenance is already on, MAINTENANCE_BUSY (and nothing
  // changed) when the running commands do not finish in time.
  virtual Result<MaintenanceHold> enter(std::string labelKey) = 0;
  virtual bool active() const = 0;
  // Blocks until no maintenance is on (work that must not run meanwhile, such as closing).
  virtual void waitUntilOver() = 0;
};

}  // namespace caravell
