/*
 * Sets up, for each test, a running devstack, a migrated database for two user ids, a session
 * logged in as user-1, the feature toggle commands and HolidayUseCases, all bound to one
 * CommandTable. The use cases fetch from the devstack's holiday origin and ask the toggle
 * repository whether holidays are on for the user. Tests drive everything through `call` or
 * `refusal` and steer the fake server with `setFaults`. They then compare `stored()` snapshots or
 * row counts. `ReleaseHeld` and `eventually` let tests hold a server answer on one thread while
 * they act on another.
 */
#pragma once
// The holidays commands over a migrated SQLCipher database, one logged-in user,
// a fake clock in Vienna and the in-process devstack's holiday calendars.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "devstack.hpp"
#include "features/feature_toggles/commands.hpp"
#include "features/feature_toggles/data/feature_toggle_repository.hpp"
#include "features/holidays/commands.hpp"
#include "features/holidays/data/holiday_calendar_source.hpp"
#include "platform/config.hpp"
#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"
#include "support/fake_clock.hpp"
#include "support/migrated_database.hpp"

namespace caravell::testing {

class HolidaysFixture : public ::testing::Test {
 protected:
  // The stack starts first because the calendar source is built from its origin. A fatal assertion
  // here stops SetUp, and the test body is then not run.
  void SetUp() override {
    ASSERT_TRUE(stack.start());
    // Opens the migrated database for the two user ids the tests log in as.
    ASSERT_TRUE(openMigrated(test, {"user-1", "user-2"}));
    // Points into `test`, which owns the client for the whole test.
    database = &test.client();
    session.begin({.id = "user-1", .name = "anna"});
    toggles = std::make_shared<feature_toggles::FeatureToggleRepository>(*database, clock);
    registerFeatureTogglesCommands(commands, {.database = *database, .clock = clock});
    useCases = std::make_shared<holidays::HolidayUseCases>(holidays::HolidayUseCasesDeps{
        .database = *database,
        .session = session,
        .clock = clock,
        .timeZone = zone,
        .source = std::make_shared<holidays::HolidayCalendarSource>(stack.origin() + "/holidays",
                                                                     buildTimeConfig().holidays),
        .holidaysEnabled = [this](const std::string& userId) -> Result<bool> {
          // Reads the toggle on every sync, so a toggle update takes effect on the next call. A
          // failed read is passed on as the error.
          auto read = toggles->get(userId);
          if (!read) return err(read.error());
          return read->holidaysEnabled;
        }});
    // The holiday commands are registered last, after every dependency they use exists.
    registerHolidaysCommands(commands, session, useCases);
  }

  void TearDown() override { stack.stop(); }

  // Expects success and returns the answer's value. It returns a null json when there is no value.
  nlohmann::json call(const std::string& command, const nlohmann::json& args = nlohmann::json::object()) {
    const auto answer = commands.invoke(command, args);
    EXPECT_TRUE(answer["ok"].get<bool>()) << command << " " << args.dump() << " → " << answer.dump();
    return answer.value("value", nlohmann::json());
  }
  // Expects a refusal and returns its error object, or a null json when there is none.
  nlohmann::json refusal(const std::string& command, const nlohmann::json& args = nlohmann::json::object()) {
    const auto answer = commands.invoke(command, args);
    EXPECT_FALSE(answer["ok"].get<bool>()) << command << " " << args.dump() << " → " << answer.dump();
    return answer.value("error", nlohmann::json());
  }

  // What the holiday tables hold, for before/after comparisons.
  nlohmann::json stored() {
    // Ordered on every column a test could tell apart, so equal contents give equal JSON for
    // before/after comparisons.
    auto holidays = database->select("SELECT id, date, name, country_code FROM calendar_holidays ORDER BY date, name");
    auto sync = database->select(
        "SELECT user_id, country_code, last_synced_at, next_sync_at FROM calendar_holiday_sync_metadata "
        "ORDER BY user_id, country_code");
    EXPECT_TRUE(holidays && sync);
    // A failed select becomes null rather than an empty array, so a snapshot comparison cannot
    // pass by accident.
    return {{"holidays", holidays ? db::rowsToJson(*holidays) : nullptr}, {"sync", sync ? db::rowsToJson(*sync) : nullptr}};
  }
  std::int64_t rowsNamed(const std::string& name, const std::string& country = "at") {
    auto rows = database->select("SELECT count(*) AS n FROM calendar_holidays WHERE name = ? AND country_code = ?",
                                 {name, country});
    // Gives -1 when the query fails, a number no real count can match.
    return rows ? *rows->front().integer("n") : -1;
  }
  void setFaults(devstack::HolidayFaults faults) { stack.holidays().setFaults(std::move(faults)); }

  // Lets held answers go when it ends; declared after the threads that wait for them,
  // so a failed assertion releases them before those threads are joined.
  struct ReleaseHeld {
    devstack::HolidayServer& server;
    ~ReleaseHeld() { server.release(); }
  };

  // Waits for something another thread makes true.
  template <class Condition>
  static bool eventually(Condition condition) {
    // 4000 polls 5 ms apart wait about 20 seconds, followed by one final check.
    for (int i = 0; i < 4000; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
  }

  devstack::Devstack stack;
  TestDatabase test;
  db::DatabaseClient* database = nullptr;
  // 10:00 in Vienna on 14 May 2026.
  FakeClock clock{TimePoint{std::chrono::sys_days{std::chrono::year{2026} / 5 / 14} + std::chrono::hours{8}}};
  TimeZone zone{"Europe/Vienna"};
  SessionContext session;
  // Members are built in declaration order, so the session exists before the table that holds it.
  CommandTable commands{session};
  std::shared_ptr<feature_toggles::FeatureToggleRepository> toggles;
  // Kept alive here because the registered commands hold on to it.
  std::shared_ptr<holidays::HolidayUseCases> useCases;
};

}  // namespace caravell::testing
