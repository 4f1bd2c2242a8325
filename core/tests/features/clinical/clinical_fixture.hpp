/*
 * Test fixture that opens a migrated SQLCipher database for two users and wires the profile,
 * clinical and session commands into one command table. It then starts a session as the first user
 * and creates one client profile through the commands. Tests drive everything by command name
 * through call or value, use addSession for rows the commands do not make, and inspect results
 * with dump or countRows. install can run again with another code catalog: it rebuilds the table
 * and use cases but keeps the user session and the profile.
 */
#pragma once
// A migrated SQLCipher database with two users, a client of the first, and the clinical
// commands over it (the code lists injectable), with the session commands that write a
// session's goal, event and metric links.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "features/clinical/commands.hpp"
#include "features/profiles/application/profile_use_cases.hpp"
#include "features/profiles/commands.hpp"
#include "features/sessions/commands.hpp"
#include "platform/uuid.hpp"
#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"
#include "support/fake_clock.hpp"
#include "support/migrated_database.hpp"

namespace caravell::clinical::testing {

inline constexpr const char* kUser = "user-anna";
inline constexpr const char* kOtherUser = "user-bernd";

class ClinicalFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(caravell::testing::openMigrated(test_, {kUser, kOtherUser}));
    install(std::make_shared<CodeCatalog>());
  }

  // The commands over the given code lists; profiles too, for the header labels.
  void install(std::shared_ptr<CodeCatalog> catalog) {
    table_ = std::make_unique<CommandTable>(session_);
    profileSeams_ = std::make_shared<profiles::ProfileSeams>();
    seams_ = std::make_shared<ClinicalSeams>();
    useCases_.diagnoses = std::make_shared<DiagnosisUseCases>(db(), clock_, catalog);
    useCases_.therapy = std::make_shared<TherapyUseCases>(db(), clock_);
    useCases_.metrics = std::make_shared<MetricUseCases>(db(), clock_);
    useCases_.overview = std::make_shared<OverviewUseCases>(db(), clock_, useCases_.diagnoses, seams_);
    // The lambda holds its own shared pointer, so the profile commands use the same diagnosis use
    // cases as the clinical commands.
    profileSeams_->activeDiagnosisLabels = [d = useCases_.diagnoses](const std::string& id) {
      return d->activeDiagnosisLabels(id);
    };
    registerProfilesCommands(*table_, {.database = db(), .clock = clock_, .seams = profileSeams_});
    registerClinicalCommands(*table_, useCases_);
    sessions::registerSessionsCommands(*table_, std::make_shared<sessions::SessionUseCases>(db(), clock_, zone_, nullptr));
    // These guards let a second install keep the user session and the profile created by the
    // first.
    if (!session_.user()) session_.begin({.id = kUser, .name = "anna"});
    if (profileId_.empty()) profileId_ = value("profiles.createProfile", {{"firstName", "Anna"}, {"lastName", "Berger"}})["id"];
  }

  db::DatabaseClient& db() { return test_.client(); }

  nlohmann::json call(const std::string& command, const nlohmann::json& args = nlohmann::json::object()) {
    return table_->invoke(command, args);
  }
  // Records a failure with the whole answer when ok is not true, but still returns the value field
  // so the test continues.
  nlohmann::json value(const std::string& command, const nlohmann::json& args = nlohmann::json::object()) {
    auto answer = call(command, args);
    EXPECT_EQ(answer["ok"], true) << command << ": " << answer.dump();
    return answer["value"];
  }

  // Inserts the row directly, with time and timestamps at 0, and returns the new UUID; no session
  // command runs.
  std::string addSession(const std::string& profileId, std::int64_t date, const std::string& name = "S") {
    const auto id = newUuidV4();
    EXPECT_TRUE(db().execute("INSERT INTO sessions (id, profile_id, session_name, date, time, created_at, updated_at) "
                             "VALUES (?, ?, ?, ?, 0, 0, 0)",
                             {id, profileId, name, date}));
    return id;
  }

  // Every row of every table, to see that a refusal changed nothing.
  nlohmann::json dump() {
    nlohmann::json out = nlohmann::json::object();
    auto tables = db().select("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    if (!tables) return nlohmann::json(tables.error().message);
    for (const auto& table : *tables) {
      const auto name = table.text("name").value_or("");
      // Rows are ordered by rowid so two dumps of unchanged tables compare equal. A failed read
      // stores its error message in the table's place.
      auto rows = db().select("SELECT * FROM \"" + name + "\" ORDER BY rowid");
      out[name] = rows ? db::rowsToJson(*rows) : nlohmann::json(rows.error().message);
    }
    return out;
  }

  std::int64_t countRows(const std::string& sql, const db::Params& params = {}) {
    auto rows = db().select(sql, params);
    EXPECT_TRUE(rows);
    // Returns the first column of the first row; an error, an empty result or a non-integer value
    // gives -1.
    return rows && !rows->empty() ? (*rows)[0][0].asInteger().value_or(-1) : -1;
  }

  caravell::testing::TestDatabase test_;
  caravell::testing::FakeClock clock_;
  // The zone handed to the session use cases.
  TimeZone zone_{"Europe/Vienna"};
  SessionContext session_;
  std::unique_ptr<CommandTable> table_;
  std::shared_ptr<profiles::ProfileSeams> profileSeams_;
  std::shared_ptr<ClinicalSeams> seams_;
  ClinicalUseCases useCases_;
  std::string profileId_;
};

}  // namespace caravell::clinical::testing
