/*
 * Gates commands while a restore runs. run counts the commands in flight and refuses new ones
 * while active_ is set, except for the window, app and diagnostics commands it always lets
 * through. enter sets active_, then waits up to drainLimit_ for other commands to finish, counting
 * those still running on its own thread as finished. It then publishes the change and returns a
 * hold whose release calls leave. waitUntilOver blocks until leave clears active_.
 */
#include "app/maintenance_mode.hpp"

#include <array>

#include "common/logger.hpp"
#include "runtime/command_table.hpp"

namespace caravell {
namespace {

// Commands of this thread still running: a restore enters maintenance from inside
// its own command, which must not wait for itself.
thread_local int commandsOnThisThread = 0;

Failure maintenanceFailure(std::string message, std::string_view code) {
  auto failure = makeFailure(FailureKind::Validation, std::move(message), std::string(code));
  failure.expected = true;
  return failure;
}

}  // namespace

bool MaintenanceMode::answersDuringMaintenance(std::string_view name) {
  // window.close passes and waits there for the end (app_commands.cpp).
  static constexpr std::array<std::string_view, 9> kNames = {
      "window.state", "window.minimize", "window.toggleMaximize", "window.startDragging", "window.close",
      "auth.state",   "diagnostics.log", "diagnostics.trace",     "diagnostics.config"};
  // Every app.* command passes, app.ready and app.openUrl among them.
  if (name.starts_with("app.")) return true;
  for (const auto n : kNames) {
    if (n == name) return true;
  }
  return false;
}

nlohmann::json MaintenanceMode::run(std::string_view name, const std::function<nlohmann::json()>& invoke) {
  // Commands let through are never counted, so they are not refused and enter never waits for
  // them.
  if (answersDuringMaintenance(name)) return invoke();
  {
    std::lock_guard lock(mutex_);
    if (active_) {
      return errorEnvelope(
          maintenanceFailure("A restore is running; try again when it has finished", kMaintenanceCode));
    }
    ++running_;
  }
  // The thread_local counter needs no lock; enter reads it on the same thread.
  ++commandsOnThisThread;
  // The destructor also runs when invoke throws, so running_ always drops and a waiting enter is
  // woken.
  struct Done {
    MaintenanceMode& self;
    ~Done() {
      --commandsOnThisThread;
      std::lock_guard lock(self.mutex_);
      --self.running_;
      self.changed_.notify_all();
    }
  } done{*this};
  return invoke();
}

Result<MaintenanceHold> MaintenanceMode::enter(std::string labelKey) {
  {
    std::unique_lock lock(mutex_);
    if (active_) return err(maintenanceFailure("A restore is already running", kMaintenanceCode));
    active_ = true;  // no new command starts from here on
    // Example: a restore entering from its own command sees running_ = 1 and own = 1, so the wait
    // ends at once; with one more command on another thread, running_ = 2 and it waits.
    const int own = commandsOnThisThread;
    // On a timeout, active_ is cleared and waiters are woken, so waitUntilOver callers are
    // released and new commands are accepted again.
    if (!changed_.wait_for(lock, drainLimit_, [&] { return running_ <= own; })) {
      active_ = false;
      changed_.notify_all();
      return err(maintenanceFailure("Other work is still running; try again in a moment", kMaintenanceBusyCode));
    }
  }
  createLogger("app.maintenance").info("maintenance begins", labelKey);
  events_.publish(std::string(kMaintenanceChangedEvent), {{"active", true}, {"label", labelKey}});
  return MaintenanceHold([this] { leave(); });
}

void MaintenanceMode::leave() {
  {
    std::lock_guard lock(mutex_);
    active_ = false;
    changed_.notify_all();
  }
  createLogger("app.maintenance").info("maintenance ends");
  events_.publish(std::string(kMaintenanceChangedEvent), {{"active", false}, {"label", nullptr}});
}

bool MaintenanceMode::active() const {
  std::lock_guard lock(mutex_);
  return active_;
}

// Returns at once when no restore is active.
void MaintenanceMode::waitUntilOver() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !active_; });
}

}  // namespace caravell
