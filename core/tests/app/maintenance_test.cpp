/*
 * Checks MaintenanceMode, the gate that commands pass through while a restore holds the data. The
 * first test runs a full restore through a test core against a local devstack and listens for the
 * maintenance-changed event to fire commands while the hold is active. The order of setup matters
 * there: the backup is taken with Anna present and Bert is added afterwards, so a correct restore
 * keeps Anna and drops Bert. The second test drives MaintenanceMode directly with a zero timeout,
 * checking that enter refuses while another command runs and that a command already inside the
 * gate can enter it itself.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "app/core.hpp"
#include "app/maintenance_mode.hpp"
#include "devstack.hpp"
#include "support/temp_dir.hpp"
#include "support/test_core.hpp"

namespace caravell {
namespace {

using nlohmann::json;

// Account created on the devstack so auth.login succeeds; the test expects the login to survive
// the restore.
constexpr const char* kUser = "wartung";
constexpr const char* kPassword = "geheim-123";

// A restore through the core as the page calls it: while it runs, the page's other
// commands are refused with the expected MAINTENANCE, its overlay commands answer.
TEST(Maintenance, CommandsDuringARestoreAreAnsweredWithMaintenance) {
  testing::TempDir dir;
  devstack::Devstack stack;
  ASSERT_TRUE(stack.start());
  stack.accounts().addAccount({.name = kUser, .password = kPassword});
  auto core = testing::makeTestCore(dir.path(), {.serversOrigin = stack.origin()});
  auto call = [&](const std::string& command, const json& args = json::object()) { return core->invoke(command, args); };
  ASSERT_TRUE(call("auth.login", {{"loginIdentifier", kUser}, {"password", kPassword}, {"rememberMe", false}})["ok"]);
  ASSERT_TRUE(call("profiles.createProfile", {{"firstName", "Anna"}, {"lastName", "Alt"}})["ok"]);
  // With force set, the test expects a backup object back; its id is the one restored later.
  const auto made = call("backups.createAuto", {{"force", true}});
  ASSERT_TRUE(made["ok"]) << made.dump();
  ASSERT_TRUE(made["value"]["backup"].is_object()) << made.dump();
  const auto id = made["value"]["backup"]["id"].get<std::int64_t>();
  ASSERT_TRUE(call("profiles.createProfile", {{"firstName", "Bert"}, {"lastName", "Neu"}})["ok"]);

  std::vector<json> changes;
  std::map<std::string, json> duringRestore;
  // The handler runs when the event is published during the restore, so the five calls happen
  // while the hold is active; the inactive event only records its payload.
  auto subscription = core->events().subscribe([&](const AppEvent& event) {
    if (event.type != kMaintenanceChangedEvent) return;
    changes.push_back(event.payload);
    if (!event.payload["active"].get<bool>()) return;
    for (const char* command : {"profiles.getAllProfiles", "backups.list", "auth.logout", "app.info", "auth.state"}) {
      duringRestore[command] = call(command);
    }
  });
  const auto restored = call("backups.restore", {{"id", id}});
  ASSERT_TRUE(restored["ok"]) << restored.dump();
  EXPECT_TRUE(restored["value"]["safetyBackup"].is_object()) << "the live data was saved first";

  // One event for entering the hold and one for leaving it.
  ASSERT_EQ(changes.size(), 2u) << restored.dump();
  ASSERT_EQ(duringRestore.size(), 5u);
  // Data and session commands are refused with MAINTENANCE marked as expected, while app.info and
  // auth.state still answer so the overlay can be drawn.
  for (const char* refused : {"profiles.getAllProfiles", "backups.list", "auth.logout"}) {
    const auto& answer = duringRestore[refused];
    ASSERT_FALSE(answer["ok"].get<bool>()) << refused;
    EXPECT_EQ(answer["error"]["code"], "MAINTENANCE") << refused;
    EXPECT_TRUE(answer["error"]["expected"].get<bool>()) << refused << ": not reported as an error";
  }
  EXPECT_TRUE(duringRestore["app.info"]["ok"].get<bool>());
  EXPECT_TRUE(duringRestore["auth.state"]["ok"].get<bool>());
  EXPECT_EQ(changes[0], (json{{"active", true}, {"label", "backups.maintenance.restoring"}}));
  EXPECT_EQ(changes[1], (json{{"active", false}, {"label", nullptr}}));

  // Afterwards everything answers again, on the restored data, still logged in.
  const auto profiles = call("profiles.getAllProfiles");
  ASSERT_TRUE(profiles["ok"]) << profiles.dump();
  EXPECT_NE(profiles.dump().find("Anna"), std::string::npos);
  EXPECT_EQ(profiles.dump().find("Bert"), std::string::npos);
  // Releasing the subscription first drops the callback, which calls into core, before the core
  // itself is destroyed.
  subscription.reset();
  core.reset();
}

// Maintenance waits for the commands already running; when they do not finish in
// time it is refused and nothing is blocked.
TEST(Maintenance, RunningCommandsAreDrainedOrTheRestoreIsRefused) {
  EventBus events;
  // A zero drain timeout makes enter give up at once if any other command is still running.
  MaintenanceMode gate(events, std::chrono::milliseconds(0));
  std::promise<void> release;
  auto released = release.get_future().share();
  std::promise<void> started;
  // The thread stays inside gate.run until release is set; started tells the main thread it is
  // inside before enter is tried.
  std::thread running([&] {
    gate.run("sessions.update", [&] {
      started.set_value();
      released.wait();
      return json{{"ok", true}};
    });
  });
  started.get_future().wait();
  // The refusal leaves the gate inactive, so an unrelated command still runs.
  auto refused = gate.enter("backups.maintenance.restoring");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "MAINTENANCE_BUSY");
  EXPECT_FALSE(gate.active());
  EXPECT_TRUE(gate.run("profiles.getAllProfiles", [] { return json{{"ok", true}}; })["ok"]) << "nothing blocked";
  release.set_value();
  running.join();

  // From inside a command (as a restore is), the caller's own command does not count.
  json inner;
  // Inside run, enter succeeds because the calling command is not among those to drain; a command
  // started during the hold gets MAINTENANCE, and leaving the outer run ends the hold.
  gate.run("backups.restore", [&] {
    auto hold = gate.enter("backups.maintenance.restoring");
    EXPECT_TRUE(hold) << (hold ? "" : hold.error().message);
    inner = gate.run("profiles.getAllProfiles", [] { return json{{"ok", true}}; });
    return json{{"ok", true}};
  });
  EXPECT_EQ(inner["error"]["code"], "MAINTENANCE");
  EXPECT_FALSE(gate.active()) << "the hold ended with the restore";
}

}  // namespace
}  // namespace caravell
