/*
 * Installs the profiles, sessions and protocol_templates features into one FeatureContext, so
 * tests reach them only by command name through the shared CommandTable. The context refers to the
 * fixture's own members, and the host services are stubs that open, show or save nothing. call and
 * refusal check the ok flag and return the value or error object. count, newProfile and newSession
 * read and create data for assertions.
 */
#pragma once
// Profiles, sessions and protocol templates installed as the core installs them, over a
// migrated SQLCipher database, with one logged-in user and a clock that stands still.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "features/profiles/module.hpp"
#include "features/protocol_templates/module.hpp"
#include "features/sessions/module.hpp"
#include "runtime/feature_context.hpp"
#include "support/fake_clock.hpp"
#include "support/migrated_database.hpp"

namespace caravell::testing {

// An Opener whose openUrl reports success without opening anything.
class NothingOpens : public Opener {
 public:
  Result<> openUrl(const std::string&) override { return {}; }
};

class FeatureFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(openMigrated(test, {"user-1"}));
    database = &test.client();
    // Logs in before the features are installed, as the single user the database was migrated
    // with.
    session.begin({.id = "user-1", .name = "anna", .country = "AT"});
    host = HostServices{.opener = std::make_shared<NothingOpens>(),
                        .window = std::make_shared<NoWindow>(),
                        .saveDialog = std::make_shared<NoSaveDialog>(),
                        .callWindow = nullptr};
    // Each field refers to a member declared above ctx, so ctx is destroyed first and never
    // outlives what it points to.
    ctx = std::make_unique<FeatureContext>(FeatureContext{.database = *database,
                                                          .session = session,
                                                          .events = events,
                                                          .clock = clock,
                                                          .timeZone = zone,
                                                          .config = config,
                                                          .paths = paths,
                                                          .commands = commands,
                                                          .lifecycle = lifecycle,
                                                          .beforeClose = beforeClose,
                                                          .seams = seams,
                                                          .host = host});
    profiles::install(*ctx);
    sessions::install(*ctx);
    protocol_templates::install(*ctx);
  }

  // TearDown runs before the members are destroyed, so whatever the features registered in the
  // seams is dropped while the fixture's members still exist.
  void TearDown() override { seams.clear(); }

  nlohmann::json call(const std::string& command, const nlohmann::json& args = nlohmann::json::object()) {
    const auto answer = commands.invoke(command, args);
    EXPECT_TRUE(answer["ok"].get<bool>()) << command << " " << args.dump().substr(0, 300) << " → " << answer.dump();
    // answer is const, so value() returns null for a missing key instead of inserting one.
    return answer.value("value", nlohmann::json());
  }
  nlohmann::json refusal(const std::string& command, const nlohmann::json& args = nlohmann::json::object()) {
    const auto answer = commands.invoke(command, args);
    EXPECT_FALSE(answer["ok"].get<bool>()) << command << " " << args.dump().substr(0, 300) << " → " << answer.dump();
    return answer.value("error", nlohmann::json());
  }
  std::int64_t count(const std::string& sql, const db::Params& params = {}) {
    // The argument is appended after FROM, so callers pass a table name with an optional WHERE
    // clause. A failed query gives -1.
    auto rows = database->select("SELECT count(*) AS n FROM " + sql, params);
    return rows ? *rows->front().integer("n") : -1;
  }
  std::string newProfile(const std::string& first, const std::string& last) {
    return call("profiles.createProfile", {{"firstName", first}, {"lastName", last}})["id"].get<std::string>();
  }
  std::string newSession(const std::string& profileId) {
    return call("sessions.create", {{"profileId", profileId}})["id"].get<std::string>();
  }

  TestDatabase test;
  db::DatabaseClient* database = nullptr;
  FakeClock clock;
  TimeZone zone{"Europe/Vienna"};
  AppConfig config;
  AppPaths paths;
  SessionContext session;
  EventBus events;
  CommandTable commands{session};
  LoginLifecycle lifecycle;
  BeforeCloseTasks beforeClose;
  SeamRegistry seams;
  HostServices host;
  std::unique_ptr<FeatureContext> ctx;
};

}  // namespace caravell::testing
