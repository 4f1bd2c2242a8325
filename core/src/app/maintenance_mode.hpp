#pragma once
// The gate every command passes (Core::invoke): counts the running commands and,
// while maintenance is on, answers all but a few harmless ones with MAINTENANCE.
// Still answered then: what the program is, the window's own buttons (not close),
// the login state and the page's logs: the page must be able to draw its overlay
// and report. Logout and closing the window are held back: logout is refused,
// closing waits for the end.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/event_bus.hpp"
#include "runtime/maintenance.hpp"

namespace caravell {

inline constexpr std::chrono::seconds kMaintenanceDrainLimit{30};

class MaintenanceMode : public Maintenance {
 public:
  explicit MaintenanceMode(EventBus& events, std::chrono::milliseconds drainLimit = kMaintenanceDrainLimit)
      : events_(events), drainLimit_(drainLimit) {}

  // Runs `invoke` (the command table's answer) unless maintenance refuses `name`.
  nlohmann::json run(std::string_view name, const std::function<nlohmann::json()>& invoke);

  Result<MaintenanceHold> enter(std::string labelKey) override;
  bool active() const override;
  void waitUntilOver() override;

  static bool answersDuringMaintenance(std::string_view name);

 private:
  void leave();

  EventBus& events_;
  std::chrono::milliseconds drainLimit_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int running_ = 0;
  bool active_ = false;
};

}  // namespace caravell
