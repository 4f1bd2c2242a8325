/*
 * Tests two stores on their own: `VaultTokenStore` over the vault-backed token service, which must
 * keep tokens across restarts, and `UserLocalDataSource`, which must merge the server's user
 * record into the users table without losing values only the device has.
 */
#include <gtest/gtest.h>

#include "features/auth/data/user_local_data_source.hpp"
#include "features/auth/data/vault_token_store.hpp"
#include "db/migrations.hpp"
#include "support/temp_dir.hpp"
#include "support/test_database.hpp"

namespace caravell {
namespace {

TEST(VaultTokenStore, ATokenHandedOverAloneKeepsTheOtherAcrossRestarts) {
  testing::TempDir dir;
  // Each call builds a fresh vault, storage and token service over the same directory, so each
  // call stands for a new program start.
  const auto withStore = [&](const std::function<void(VaultTokenStore&)>& use) {
    security::VaultStorageService vault({.rootDir = dir.path()});
    security::SecureStorageService storage(vault, systemClock());
    security::TokenService tokens(storage);
    VaultTokenStore store(tokens);
    use(store);
  };
  withStore([](VaultTokenStore& store) {
    EXPECT_FALSE(store.accessToken());
    store.storeTokens("access-1", "refresh-1");
    // Passing `std::nullopt` for one token leaves the stored one as it was, here "refresh-1".
    store.storeTokens("access-2", std::nullopt);
    EXPECT_EQ(store.refreshToken(), "refresh-1");
    store.storeTokens(std::nullopt, "refresh-2");
    EXPECT_EQ(store.accessToken(), "access-2");
  });
  withStore([](VaultTokenStore& store) {
    EXPECT_EQ(store.accessToken(), "access-2");
    EXPECT_EQ(store.refreshToken(), "refresh-2");
    store.clearTokens();
    EXPECT_FALSE(store.accessToken());
  });
  withStore([](VaultTokenStore& store) {
    // After a restart, a cleared token reads as absent.
    EXPECT_FALSE(store.accessToken()) << "a cleared token reads as absent, not as empty text";
    EXPECT_FALSE(store.refreshToken());
  });
}

TEST(UsersRow, AMissingCallIdIsStoredEmptyAndDeviceOnlyValuesSurviveTheServersRecord) {
  testing::TestDatabase test;
  auto& database = test.open();
  ASSERT_TRUE(db::runMigrations(database));
  UserLocalDataSource users(database);

  User onDevice{.id = "u1", .email = "anna@praxis.at", .name = "anna", .jobType = "Psychotherapeutin"};
  ASSERT_TRUE(users.upsertUser(onDevice));
  // Sets a column that `User` does not carry, so the upsert below must leave it as it is.
  ASSERT_TRUE(database.execute("UPDATE users SET sample_data_cleared = 1 WHERE id = 'u1'"));

  // The server's record: a full name, no job type (the server never has one).
  User fromServer{.id = "u1", .email = "anna@praxis.at", .name = "anna", .fullName = "Anna Berger", .nrLogins = 3};
  ASSERT_TRUE(users.upsertUser(fromServer));

  const auto rows = database.select("SELECT * FROM users");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  const auto& row = rows->front();
  // The call id was never set, and it is stored as empty text, not NULL.
  EXPECT_EQ(row.text("connect_call_id"), "");
  EXPECT_EQ(row.text("job_type"), "Psychotherapeutin");
  EXPECT_EQ(row.text("full_name"), "Anna Berger");
  EXPECT_EQ(row.integer("nr_logins"), 3);
  EXPECT_EQ(row.integer("sample_data_cleared"), 1);
}

}  // namespace
}  // namespace caravell
