/*
 * Shared setup for the session tests: each test opens a migrated database for two users and builds
 * the session use cases and finance over it. Both receive one shared seams object, and a profile
 * is created to own the sessions. The helpers create, reread and list sessions for kUser. They
 * record failures through gtest but still return an empty value, so a test can go on. snapshot
 * dumps the session tables so a test can prove that a refusal wrote nothing.
 */
#pragma once
// A migrated SQLCipher database with two users, profiles to own sessions, the session
// use cases and finance hooks over it, in Vienna's time zone with a clock that stands still.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "features/profiles/application/profile_use_cases.hpp"
#include "features/sessions/application/session_finance.hpp"
#include "features/sessions/application/session_use_cases.hpp"
#include "support/fake_clock.hpp"
#include "support/migrated_database.hpp"

namespace caravell::sessions::testing {

inline constexpr const char* kUser = "user-anna";
inline constexpr const char* kOtherUser = "user-bernd";

// Turns a Vienna wall-clock time into an instant. The zone is built on the first call and reused
// afterwards.
inline TimePoint vienna(int y, unsigned m, unsigned d, int h, int min = 0) {
  static const TimeZone zone("Europe/Vienna");
  return zone.at({y, m, d}, std::chrono::hours{h} + std::chrono::minutes{min});
}

class SessionsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp, and gtest then skips the test body.
    ASSERT_TRUE(caravell::testing::openMigrated(test_, {kUser, kOtherUser}));
    seams_ = std::make_shared<SessionSeams>();
    useCases_ = std::make_unique<SessionUseCases>(db(), clock_, zone_, seams_);
    finance_ = std::make_unique<SessionFinance>(db(), clock_, seams_);
    profiles_ = std::make_unique<profiles::ProfileUseCases>(db(), clock_, nullptr);
    jodo_ = profile("Jo", "Do", "JoDo");
  }

  db::DatabaseClient& db() { return test_.client(); }

  std::string profile(const std::string& first, const std::string& last, const std::string& code,
                      const char* user = kUser) {
    auto created = profiles_->createProfile(user, {.firstName = first, .lastName = last, .codeName = code});
    EXPECT_TRUE(created) << (created ? "" : created.error().message);
    // On failure, an empty id is returned after the expectation has already marked the test
    // failed.
    return created ? created->id : "";
  }

  Session create(const std::string& profileId, TimePoint start, std::optional<std::string> name = std::nullopt) {
    auto created = useCases_->create(kUser, {.profileId = profileId, .sessionName = std::move(name), .start = start});
    EXPECT_TRUE(created) << (created ? "" : created.error().message);
    return created ? *created : Session{};
  }

  Session reread(const std::string& id) {
    auto found = useCases_->getById(kUser, id);
    // getById answers a result that may hold no session, and both layers must be present to count
    // as found.
    EXPECT_TRUE(found && *found);
    return found && *found ? **found : Session{};
  }

  std::vector<std::string> namesOf(const std::string& profileId) {
    auto all = useCases_->getAll(kUser, profileId, {});
    EXPECT_TRUE(all) << (all ? "" : all.error().message);
    std::vector<std::string> names;
    if (all) {
      for (const auto& s : *all) names.push_back(s.sessionName);
    }
    return names;
  }

  // Every row of the session tables, to see that a refusal changed nothing.
  std::string snapshot() {
    std::string out;
    // Rows are ordered by id so that snapshots of unchanged tables compare equal. If a select
    // fails, its error message takes the rows' place.
    for (const char* table : {"sessions", "session_service_main", "session_service_additional",
                              "session_coverage_provider", "session_goals"}) {
      auto rows = db().select(std::string("SELECT * FROM ") + table + " ORDER BY id");
      out += table;
      out += rows ? db::rowsToJson(*rows).dump() : rows.error().message;
    }
    return out;
  }

  // Declared first, so it is destroyed last, after the use cases built over its client.
  caravell::testing::TestDatabase test_;
  // The clock never moves from noon local time, and the command tests expect that day and a 12:00
  // start for a new session.
  caravell::testing::FakeClock clock_{vienna(2026, 4, 10, 12)};
  TimeZone zone_{"Europe/Vienna"};
  std::shared_ptr<SessionSeams> seams_;
  std::unique_ptr<SessionUseCases> useCases_;
  std::unique_ptr<SessionFinance> finance_;
  std::unique_ptr<profiles::ProfileUseCases> profiles_;
  std::string jodo_;
};

}  // namespace caravell::sessions::testing
