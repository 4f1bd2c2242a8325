/*
 * Builds the shared setup for profile tests. A database is migrated with users kUser and
 * kOtherUser, and ProfileUseCases runs over its client with a FakeClock. Its seams count sessions
 * with the sessions feature's query. Helpers create profiles through the use cases, insert raw
 * session rows, and read a single count.
 */
#pragma once
// A migrated SQLCipher database with two users and the profile use cases over it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "features/profiles/application/profile_use_cases.hpp"
#include "features/sessions/data/session_counts.hpp"
#include "platform/uuid.hpp"
#include "support/fake_clock.hpp"
#include "support/migrated_database.hpp"

namespace caravell::profiles::testing {

inline constexpr const char* kUser = "user-anna";
inline constexpr const char* kOtherUser = "user-bernd";

class ProfilesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(caravell::testing::openMigrated(test_, {kUser, kOtherUser}));
    auto& client = test_.client();
    seams_ = std::make_shared<ProfileSeams>();
    // What the sessions feature provides in the app.
    seams_->sessionCounts = [&client](const std::vector<std::string>& ids) {
      return sessions::countSessionsByProfile(client, ids);
    };
    useCases_ = std::make_unique<ProfileUseCases>(client, clock_, seams_);
  }

  db::DatabaseClient& db() { return test_.client(); }

  Profile create(const std::string& first, const std::string& last, const std::string& code = "",
                 const char* user = kUser) {
    auto created = useCases_->createProfile(user, {.firstName = first, .lastName = last, .codeName = code});
    EXPECT_TRUE(created) << (created ? "" : created.error().message);
    // On failure the EXPECT above has already marked the test failed; returning an empty Profile
    // lets the caller go on.
    return created ? *created : Profile{};
  }

  void addSessions(const std::string& profileId, int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(db().execute(
          "INSERT INTO sessions (id, profile_id, session_name, date, time, created_at, updated_at) "
          "VALUES (?, ?, 'S', 0, 0, 0, 0)",
          {newUuidV4(), profileId}));
    }
  }

  std::int64_t countRows(const std::string& sql, const db::Params& params = {}) {
    auto rows = db().select(sql, params);
    EXPECT_TRUE(rows);
    // Returns -1 when the query fails, returns no rows, or its first column is not an integer.
    return rows && !rows->empty() ? (*rows)[0][0].asInteger().value_or(-1) : -1;
  }

  caravell::testing::TestDatabase test_;
  caravell::testing::FakeClock clock_;
  std::shared_ptr<ProfileSeams> seams_;
  std::unique_ptr<ProfileUseCases> useCases_;
};

}  // namespace caravell::profiles::testing
