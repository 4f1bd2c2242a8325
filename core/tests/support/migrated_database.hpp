#pragma once
// The feature tests' starting point: the test database opened, migrated to the
// current schema, with users to own the rows (e-mail "<id>@example.at", name = id).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "db/migrations.hpp"
#include "support/test_database.hpp"

namespace caravell::testing {

inline ::testing::AssertionResult addTestUser(db::DatabaseClient& client, const std::string& id) {
  auto added = client.execute("INSERT INTO users (id, email, name) VALUES (?, ?, ?)", {id, id + "@example.at", id});
  if (!added) return ::testing::AssertionFailure() << "user " << id << ": " << added.error().message;
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult openMigrated(TestDatabase& test, std::initializer_list<const char*> userIds) {
  auto& client = test.open();
  if (auto migrated = db::runMigrations(client); !migrated) {
    return ::testing::AssertionFailure() << "migrations: " << migrated.error().message;
  }
  for (const char* id : userIds) {
    if (auto added = addTestUser(client, id); !added) return added;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace caravell::testing
