/*
 * Checks SecureStorageService, which keeps offline credentials, remember-me records, tokens and
 * the last and active login identifiers in a VaultStorageService, and judges expiry by an injected
 * clock. Also covers TokenService, DeviceKeyService and SessionCredentialHolder. Fixture::start()
 * drops and recreates vault and storage over the same folder, which acts as a restart, so the
 * tests can show what survives on disk. Records are keyed per user by userRecordKey. Offline
 * credentials last 30 days and remember-me 14, and expired or unreadable records are removed when
 * they are read.
 */
#include "security/secure_storage_service.hpp"

#include <gtest/gtest.h>

#include <set>

#include "security/device_key_service.hpp"
#include "security/session_credential_holder.hpp"
#include "security/token_service.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_dir.hpp"

namespace caravell::security {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Fixture {
  testing::TempDir dir;
  testing::FakeClock clock;
  std::optional<VaultStorageService> vault;
  std::optional<SecureStorageService> storage;

  Fixture() { start(); }
  // storage is built on *vault, so it is dropped first and created last.
  void start() {
    storage.reset();
    vault.reset();
    vault.emplace(VaultOptions{.rootDir = dir.path()});
    storage.emplace(*vault, clock);
  }
  // Puts a folder holding a child where the vault file was, so saving the vault fails from then
  // on.
  void blockSaving() {
    fs::remove(dir.path() / "caravell.vault");
    fs::create_directories(dir.path() / "caravell.vault" / "blocked");
  }
};

// Every field carries the id, so records of different users can be told apart in assertions.
OfflineCredentialsInput offline(std::string id) {
  return {.lockSalt = "salt-" + id, .surrogate = "1-2-3", .vaultCheck = "check-" + id, .userId = "uid-" + id,
          .loginIdentifier = id, .userJson = R"({"id":"uid-)" + id + R"("})"};
}

RememberMeInput rememberMe(std::string id, std::optional<std::string> access = "acc",
                           std::optional<std::string> refresh = "ref") {
  return {.loginIdentifier = id, .encryptedLaederlappen = "enc-" + id, .lockSalt = "salt-" + id,
          .surrogate = "1-2-3", .vaultCheck = "check-" + id, .userId = "uid-" + id,
          .userJson = R"({"rm":")" + id + R"("})", .accessToken = access, .refreshToken = refresh};
}

TEST(SecureStorageServiceTest, RecordKeysCannotCollideBetweenUsers) {
  // Users whose names once built the same keys: "a.b"/"a_b" sanitise alike, and
  // "bob_rm" + "lock_salt" read like "bob" + "rm_lock_salt".
  const std::vector<std::string> users = {"bob", "bob_rm", "a.b", "a_b", "A.B", "anna@praxis.at", "anna_praxis_at"};
  const std::vector<std::string> fields = {"lock_salt", "rm_lock_salt", "user_json", "rm_user_json", "surrogate",
                                           "rm_surrogate", "access_token", "rm_access_token"};
  std::set<std::string> keys;
  for (const auto& u : users) {
    for (const auto& field : fields) keys.insert(SecureStorageService::userRecordKey(u, field));
  }
  // One distinct key for each user and field pair: 7 users times 8 fields must give 56 keys.
  EXPECT_EQ(keys.size(), users.size() * fields.size());
  // No per-user key may equal one of the global keys.
  for (const auto global : {SecureStorageService::kAccessTokenKey, SecureStorageService::kRefreshTokenKey,
                            SecureStorageService::kLastLoginIdentifierKey,
                            SecureStorageService::kActiveRememberMeKey}) {
    EXPECT_FALSE(keys.contains(std::string(global)));
  }

  Fixture f;
  // A record stored under "a.b" is not found under "a_b".
  ASSERT_TRUE(f.storage->storeOfflineCredentials(offline("a.b")));
  EXPECT_EQ(f.storage->getOfflineCredentials("a_b").status, CredentialStatus::NotFound);
  EXPECT_EQ(f.storage->getOfflineCredentials("a.b").status, CredentialStatus::Found);
}

// Storing also sets the stored login identifier, and takes lastOnlineAuthAt and expiresAt from the
// clock.
TEST(SecureStorageServiceTest, OfflineCredentialsLastThirtyDays) {
  Fixture f;
  const TimePoint stored = f.clock.now();
  ASSERT_TRUE(f.storage->storeOfflineCredentials(offline("anna@praxis.at")));
  EXPECT_EQ(f.storage->getStoredLoginIdentifier(), "anna@praxis.at");

  const auto found = f.storage->getOfflineCredentials("anna@praxis.at");
  ASSERT_EQ(found.status, CredentialStatus::Found);
  EXPECT_EQ(found.data->lockSalt, "salt-anna@praxis.at");
  EXPECT_EQ(found.data->userId, "uid-anna@praxis.at");
  EXPECT_EQ(found.data->loginIdentifier, "anna@praxis.at");
  EXPECT_EQ(found.data->lastOnlineAuthAt, stored);
  EXPECT_EQ(found.data->expiresAt, stored + 30 * 24h);

  struct Case {
    std::chrono::milliseconds after;
    long days;
  };
  // Counts whole days left until expiresAt: at 0 ms it is 30, at 12 hours it is 29, 1 ms before
  // expiry it is 0, and 1 ms after it is -1.
  for (const auto& c : {Case{0ms, 30}, Case{12h, 29}, Case{30 * 24h - 1ms, 0}, Case{30 * 24h + 1ms, -1}}) {
    EXPECT_EQ(SecureStorageService::getOfflineCredentialsDaysUntilExpiry(*found.data, stored + c.after), c.days)
        << c.after.count();
  }

  f.clock.set(stored + 30 * 24h);  // the last moment
  EXPECT_TRUE(f.storage->hasOfflineCredentials("anna@praxis.at"));
  // One millisecond past expiresAt, the read answers Expired and deletes the record.
  f.clock.advance(1ms);
  EXPECT_EQ(f.storage->getOfflineCredentials("anna@praxis.at").status, CredentialStatus::Expired);
  // Removed on the way: the next read finds nothing, also after a restart.
  f.start();
  EXPECT_EQ(f.storage->getOfflineCredentials("anna@praxis.at").status, CredentialStatus::NotFound);
}

// An expiry that does not parse as a date gives Corrupted once and the record is removed, so the
// next read is NotFound.
TEST(SecureStorageServiceTest, AnUnreadableDateIsCorruptedAndCleared) {
  Fixture f;
  ASSERT_TRUE(f.storage->storeOfflineCredentials(offline("anna")));
  ASSERT_TRUE(f.vault->setString(SecureStorageService::userRecordKey("anna", "offline_expires_at"), "next week"));
  EXPECT_EQ(f.storage->getOfflineCredentials("anna").status, CredentialStatus::Corrupted);
  EXPECT_EQ(f.storage->getOfflineCredentials("anna").status, CredentialStatus::NotFound);
}

// storeRememberMe writes all its fields, the active pointer and the last login identifier in a
// single vault save, as counted by saveCount().
TEST(SecureStorageServiceTest, RememberMeLastsFourteenDaysAndIsStoredWithOneSave) {
  Fixture f;
  const TimePoint stored = f.clock.now();
  ASSERT_TRUE(f.vault->ensureLoaded());  // creating the vault saves once of its own
  const auto saves = f.vault->saveCount();
  ASSERT_TRUE(f.storage->storeRememberMe(rememberMe("anna")));
  EXPECT_EQ(f.vault->saveCount(), saves + 1);
  EXPECT_EQ(f.storage->getActiveRememberMeIdentifier(), "anna");
  EXPECT_EQ(f.storage->getStoredLoginIdentifier(), "anna");
  EXPECT_TRUE(f.storage->isRememberMeActive());

  const auto data = f.storage->getRememberMeData("anna");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->encryptedLaederlappen, "enc-anna");
  EXPECT_EQ(data->expiresAt, stored + 14 * 24h);
  EXPECT_EQ(data->accessToken, "acc");
  EXPECT_EQ(data->refreshToken, "ref");

  // One second past 14 days, both the record and the active pointer are gone.
  f.clock.advance(14 * 24h + 1s);
  EXPECT_FALSE(f.storage->isRememberMeActive());
  EXPECT_FALSE(f.storage->getRememberMeData("anna"));
  EXPECT_EQ(f.storage->getActiveRememberMeIdentifier(), std::nullopt);
}

// Storing remember-me again without tokens leaves no tokens from the earlier store behind.
TEST(SecureStorageServiceTest, RememberMeWithoutTokensTombstonesTheOldOnes) {
  Fixture f;
  ASSERT_TRUE(f.storage->storeRememberMe(rememberMe("anna")));
  ASSERT_TRUE(f.storage->storeRememberMe(rememberMe("anna", std::nullopt, std::nullopt)));
  const auto data = f.storage->getRememberMeData("anna");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->accessToken, std::nullopt);
  EXPECT_EQ(data->refreshToken, std::nullopt);
}

// The second user's remember-me moves the active pointer to them; the global tokens are stored
// apart from both users.
TEST(SecureStorageServiceTest, TwoUsersKeepSeparateRecords) {
  Fixture f;
  ASSERT_TRUE(f.storage->storeOfflineCredentials(offline("anna")));
  ASSERT_TRUE(f.storage->storeRememberMe(rememberMe("anna")));
  ASSERT_TRUE(f.storage->storeOfflineCredentials(offline("bert")));
  ASSERT_TRUE(f.storage->storeRememberMe(rememberMe("bert")));
  ASSERT_TRUE(f.storage->storeTokens("a", "r"));
  EXPECT_EQ(f.storage->getActiveRememberMeIdentifier(), "bert");

  // Anna logs out: her remember-me goes, the tokens go, the pointer (bert's) stays.
  ASSERT_TRUE(f.storage->clearForUser("anna"));
  EXPECT_FALSE(f.storage->getRememberMeData("anna"));
  EXPECT_TRUE(f.storage->hasOfflineCredentials("anna"));
  EXPECT_EQ(f.storage->getAccessToken(), std::nullopt);
  EXPECT_EQ(f.storage->getRefreshToken(), std::nullopt);
  EXPECT_TRUE(f.storage->getRememberMeData("bert"));
  EXPECT_TRUE(f.storage->hasOfflineCredentials("bert"));
  EXPECT_EQ(f.storage->getActiveRememberMeIdentifier(), "bert");

  // The options choose what is cleared: here only the offline credentials, so remember-me stays.
  ASSERT_TRUE(f.storage->clearForUser("bert", {.clearRememberMe = false, .clearOfflineCreds = true}));
  EXPECT_TRUE(f.storage->getRememberMeData("bert"));
  EXPECT_FALSE(f.storage->hasOfflineCredentials("bert"));
  EXPECT_TRUE(f.storage->hasOfflineCredentials("anna"));

  // disarmAutoLogin removes both the active pointer and that user's remember-me record.
  ASSERT_TRUE(f.storage->disarmAutoLogin("bert"));
  EXPECT_EQ(f.storage->getActiveRememberMeIdentifier(), std::nullopt);
  EXPECT_FALSE(f.storage->getRememberMeData("bert"));
}

// clearActiveAutoLogin drops only the pointer, so the record can still be read.
TEST(SecureStorageServiceTest, ClearActiveAutoLoginKeepsTheRecord) {
  Fixture f;
  ASSERT_TRUE(f.storage->storeRememberMe(rememberMe("anna")));
  ASSERT_TRUE(f.storage->clearActiveAutoLogin());
  EXPECT_FALSE(f.storage->isRememberMeActive());
  EXPECT_TRUE(f.storage->getRememberMeData("anna"));
}

// With only remember-me stored, the user JSON is read from it and the update writes there. Once
// offline credentials are stored, their JSON is the one returned.
TEST(SecureStorageServiceTest, UserJsonIsUpdatedOnlyWhereItIsKept) {
  Fixture f;
  EXPECT_EQ(f.storage->getStoredUserJson("anna"), std::nullopt);
  ASSERT_TRUE(f.storage->storeRememberMe(rememberMe("anna")));
  EXPECT_EQ(f.storage->getStoredUserJson("anna"), R"({"rm":"anna"})");
  ASSERT_TRUE(f.storage->updateStoredUserJson("anna", R"({"v":2})"));
  EXPECT_EQ(f.storage->getStoredUserJson("anna"), R"({"v":2})");
  // No offline record exists, so the update creates no user_json key for it.
  EXPECT_EQ(f.vault->getString(SecureStorageService::userRecordKey("anna", "user_json")), std::nullopt);
  ASSERT_TRUE(f.storage->storeOfflineCredentials(offline("anna")));
  EXPECT_EQ(f.storage->getStoredUserJson("anna"), R"({"id":"uid-anna"})");
  const auto data = f.storage->getRememberMeData("anna");
  EXPECT_EQ(data->expiresAt, f.clock.now() + 14 * 24h);  // untouched by the update
}

// With saving blocked, clearForUser, clearTokens and disarmAutoLogin each return failure.
TEST(SecureStorageServiceTest, AFailedClearReportsFailure) {
  Fixture f;
  ASSERT_TRUE(f.storage->storeOfflineCredentials(offline("anna")));
  ASSERT_TRUE(f.storage->storeRememberMe(rememberMe("anna")));
  f.blockSaving();
  EXPECT_FALSE(f.storage->clearForUser("anna", {.clearRememberMe = true, .clearOfflineCreds = true}));
  EXPECT_FALSE(f.storage->clearTokens());
  EXPECT_FALSE(f.storage->disarmAutoLogin("anna"));
  // Nothing half-cleared in memory either.
  EXPECT_TRUE(f.storage->getRememberMeData("anna"));
  EXPECT_TRUE(f.storage->hasOfflineCredentials("anna"));
}

// TokenService keeps a memory cache over the storage. updateTokensInMemory changes only the cache,
// and after a restart the cache starts empty and reads fall through to the vault. A clear is
// saved, so it holds across the next restart.
TEST(TokenServiceTest, CachesInFrontOfTheVaultAndClearedTokensStayClearedAfterRestart) {
  Fixture f;
  {
    TokenService tokens(*f.storage);
    EXPECT_FALSE(tokens.hasTokensInMemory());
    ASSERT_TRUE(tokens.storeTokens("a1", "r1"));
    // Memory only: the vault still holds a1 and r1.
    tokens.updateTokensInMemory("a2", "r2");
    EXPECT_EQ(tokens.getAccessToken(), "a2");
    EXPECT_EQ(f.storage->getAccessToken(), "a1");
  }
  f.start();
  {
    TokenService tokens(*f.storage);
    // A new service starts with an empty cache.
    EXPECT_EQ(tokens.cachedAccessToken(), std::nullopt);
    EXPECT_EQ(tokens.getRefreshToken(), "r1");  // from the vault
    ASSERT_TRUE(tokens.clearTokens());
    EXPECT_EQ(tokens.getAccessToken(), std::nullopt);
  }
  f.start();
  TokenService tokens(*f.storage);
  EXPECT_EQ(tokens.getAccessToken(), std::nullopt);
  EXPECT_EQ(tokens.getRefreshToken(), std::nullopt);
}

// DeviceKeyService creates a 32-byte key on first use and keeps it in the vault. clear() forgets
// only the cached copy, while clearAll() removes the key, so earlier encryptions no longer
// decrypt.
TEST(DeviceKeyServiceTest, KeyIsCreatedOnceKeptAcrossRestartsAndCleared) {
  Fixture f;
  std::string encrypted;
  {
    DeviceKeyService keys(*f.vault);
    const auto key = keys.getDeviceKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 32u);
    encrypted = keys.encryptLaederlappen(crypto::SecretString(std::string("pass"))).value();
    keys.clear();  // forgets the cache only
    EXPECT_EQ(keys.decryptLaederlappen(encrypted)->view(), "pass");
  }
  f.start();
  DeviceKeyService keys(*f.vault);
  EXPECT_EQ(keys.decryptLaederlappen(encrypted)->view(), "pass");
  std::string damaged = encrypted;
  // Changes one base64 character to another, whatever it was.
  damaged[10] = damaged[10] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(keys.decryptLaederlappen(damaged));
  ASSERT_TRUE(keys.clearAll());
  EXPECT_FALSE(keys.decryptLaederlappen(encrypted));  // a new key now
}

// SessionCredentialHolder keeps a username and password until clear(); get() is empty before set()
// and after clear().
TEST(SessionCredentialHolderTest, HoldsTheTypedCredentialsUntilCleared) {
  SessionCredentialHolder holder;
  EXPECT_FALSE(holder.get());
  holder.set("anna", "geheim");
  EXPECT_EQ(holder.get()->username, "anna");
  EXPECT_EQ(holder.get()->password.view(), "geheim");
  holder.clear();
  EXPECT_FALSE(holder.get());
}

}  // namespace
}  // namespace caravell::security
