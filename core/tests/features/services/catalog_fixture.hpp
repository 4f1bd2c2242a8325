/*
 * Opens a migrated test database holding user-1, begins a session for that user, and registers the
 * services and service-template commands into a command table bound to that session. Tests send
 * commands by name through call or refusal, which check the answer's ok flag and return its value
 * or its error. State is read back through lookups by title or name and through raw row counts.
 * The command table is declared after the session because it is constructed with it, and database
 * stays null until SetUp has run.
 */
#pragma once
// The catalog commands over a migrated SQLCipher database, with one logged-in user.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "runtime/command_table.hpp"
#include "runtime/event_bus.hpp"
#include "runtime/session_context.hpp"
#include "features/service_templates/commands.hpp"
#include "features/service_templates/module.hpp"
#include "features/services/commands.hpp"
#include "support/fake_clock.hpp"
#include "support/migrated_database.hpp"

namespace caravell::testing {

class CatalogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(openMigrated(test, {"user-1"}));
    database = &test.client();
    // Commands need a logged-in session; NeedsALogin shows that they refuse without one.
    session.begin({.id = "user-1", .name = "anna", .country = "AT"});
    registerCommands(commands);
  }

  // Tests can call this again with a second table. That table shares the database, clock and
  // session but gets its own catalog bootstrap.
  void registerCommands(CommandTable& table) {
    // As the installs wire them: the templates join the catalog bootstrap.
    auto afterSeeding = std::make_shared<services::AfterCatalogsSeeded>();
    // The template seeding joins the hook that the services commands receive as afterSeeding, so
    // services.bootstrap also creates the templates.
    service_templates::joinCatalogBootstrap(*afterSeeding, *database, clock);
    registerServicesCommands(table, ServicesCommandDeps{.database = *database,
                                                        .session = session,
                                                        .events = events,
                                                        .clock = clock,
                                                        .afterSeeding = afterSeeding});
    registerServiceTemplatesCommands(table, ServiceTemplatesCommandDeps{.database = *database, .clock = clock});
  }

  void addUser(const std::string& id) { ASSERT_TRUE(addTestUser(*database, id)); }

  // The answer's value; fails the test when the command refused.
  nlohmann::json call(const std::string& command, const nlohmann::json& args = nlohmann::json::object()) {
    const auto answer = commands.invoke(command, args);
    EXPECT_TRUE(answer["ok"].get<bool>()) << command << " " << args.dump() << " → " << answer.dump();
    // When the answer has no "value" key, the call returns JSON null.
    return answer.value("value", nlohmann::json());
  }
  // The refusal; fails the test when the command succeeded.
  nlohmann::json refusal(const std::string& command, const nlohmann::json& args = nlohmann::json::object()) {
    const auto answer = commands.invoke(command, args);
    EXPECT_FALSE(answer["ok"].get<bool>()) << command << " " << args.dump() << " → " << answer.dump();
    return answer.value("error", nlohmann::json());
  }

  // Returns the first entry of that kind whose title matches exactly. A miss records a non-fatal
  // failure and returns null, so the test continues.
  nlohmann::json entryTitled(const std::string& kind, const std::string& title) {
    for (const auto& entry : call("services.getAll", {{"kind", kind}})) {
      if (entry["title"] == title) return entry;
    }
    ADD_FAILURE() << "no " << kind << " service titled " << title;
    return nullptr;
  }
  // A miss returns null without a failure, so tests can assert that a template is gone.
  nlohmann::json templateNamed(const std::string& name) {
    for (const auto& t : call("service_templates.getAll")) {
      if (t["name"] == name) return t;
    }
    return nullptr;
  }
  // The table text is spliced into the SQL, so callers may pass a join. The function returns -1
  // when the select fails.
  std::int64_t countRows(const std::string& table, const std::string& userId = "user-1") {
    auto rows = database->select("SELECT count(*) AS n FROM " + table + " WHERE user_id = ?", {userId});
    return rows ? *rows->front().integer("n") : -1;
  }
  // A new login: the single-flight remembers logins, not users.
  void logInAgain(const std::string& userId = "user-1") {
    // Begins a fresh session that replaces the current one, even for the same user.
    session.begin({.id = userId, .name = userId, .country = "AT"});
  }

  TestDatabase test;
  db::DatabaseClient* database = nullptr;
  FakeClock clock;
  SessionContext session;
  EventBus events;
  CommandTable commands{session};
};

}  // namespace caravell::testing
