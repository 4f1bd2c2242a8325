#pragma once
// Login, automatic login, logout and the user record, over the account server,
// the vault and the user's own database. Session state, events and locking
// belong to the caller (AuthController); this class only does the steps.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/result.hpp"
#include "crypto/bytes.hpp"
#include "db/database_client.hpp"
#include "features/auth/data/auth_remote_data_source.hpp"
#include "features/auth/data/token_store.hpp"
#include "features/auth/data/user_local_data_source.hpp"
#include "features/auth/domain/auth_state.hpp"
#include "platform/clock.hpp"
#include "security/encryption_service.hpp"
#include "security/laederlappen_service.hpp"
#include "security/secure_storage_service.hpp"
#include "security/token_service.hpp"

namespace caravell {

inline constexpr std::string_view kDatabaseKeyMismatchMessage =
    "The existing database is encrypted with a different key. Delete the database file or use the matching key.";
inline constexpr std::string_view kDatabaseDamagedMessage =
    "The database file is damaged and cannot be opened with the right key. Restore it from a backup.";
inline constexpr std::string_view kDatabaseDamagedCode = "DATABASE_DAMAGED";

// A login whose password (or remember-me record) has been checked and whose
// database passphrase is known. Nothing is open yet.
struct VerifiedLogin {
  LoginMode mode = LoginMode::Online;
  std::string loginIdentifier;  // as typed: the key of the vault records
  User user;
  crypto::SecretString passphrase;
  std::string lockSalt;
  std::string surrogate;
  // The passphrase matched a vault check, that is the key the user's database
  // was opened with before: a file it cannot read is damaged, not foreign.
  bool passphraseProven = false;
  std::optional<std::string> accessToken;
  std::optional<std::string> refreshToken;
  std::optional<MigrationStatus> migrationStatus;
  std::optional<long> daysUntilOfflineExpiry;

  // The account's own name: the user's database folder and the session's user name.
  std::string accountName() const { return user.name.empty() ? loginIdentifier : user.name; }
};

struct OpenedSession {
  LoginResult result;
  // Blanks of the server's record were filled from this device: the server should hear of them.
  bool serverShouldLearnBlanks = false;
};

// Each field: absent = unchanged; present = the new value (null clears it).
struct ProfileChanges {
  std::optional<std::optional<std::string>> fullName;
  std::optional<std::optional<std::string>> country;  // "AT", "DE" or null
};

struct ProfileUpdate {
  User user;
  bool reachedServer = false;
};

// Fills blanks of the server's record from the record this device kept for the
// same account: a country (AT or DE), a full name, and the device-only job
// type. A value the server has is never overridden. Answers whether a value
// the server should know (country, full name) was adopted.
bool fillBlanksFromDevice(User& server, const std::optional<User>& stored);

class AuthRepository {
 public:
  struct Deps {
    AuthRemoteDataSource& remote;
    TokenStore& tokens;
    security::TokenService& tokenService;
    security::SecureStorageService& storage;
    security::LaederlappenService& laederlappen;
    security::EncryptionService& encryption;
    db::DatabaseClient& database;
    const Clock& clock;
    // Runs before the user's database opens, with the user's root folder; a failure stops the login.
    std::function<Result<>(const std::filesystem::path&)> beforeOpen = {};
  };

  explicit AuthRepository(Deps deps);

  // Online; a server that cannot be reached (or answers too slowly) falls back to offline.
  Result<VerifiedLogin> authenticate(const std::string& loginIdentifier, const crypto::SecretString& password);
  Result<VerifiedLogin> authenticateOffline(const std::string& loginIdentifier, const crypto::SecretString& password);
  // The machine's automatic-login target, checked; nothing when remember-me is not active.
  std::optional<Result<VerifiedLogin>> verifyRememberMe();

  // Opens the user's data (closing whatever was open), keeps the tokens, stores
  // the users row, and after an online login renews the offline proof and
  // arms or disarms remember-me. On failure nothing stays open.
  Result<OpenedSession> openSession(const VerifiedLogin& login, bool rememberMe);
  // Closes the database and forgets the passphrase and the file key.
  void closeUserData();

  bool verifyPassword(const std::string& loginIdentifier, const crypto::SecretString& password);
  bool isRememberMeActive();
  bool hasOfflineCredentials(const std::string& loginIdentifier);
  std::optional<std::string> getStoredLoginIdentifier();

  // Signs the refresh token out at the server when one is held; every outcome is ignored.
  void remoteLogout();
  void remoteLogoutAll();
  // Tokens, passphrase, file key and database; with `clearRememberMe` also the
  // machine's automatic login and this user's remember-me record. Offline
  // credentials stay unless `clearOfflineCredentials`.
  Result<> clearLocalSession(const std::optional<std::string>& loginIdentifier, bool clearRememberMe,
                             bool clearOfflineCredentials = false);

  // GET /v1/auth/me for the current user, blanks filled from the device (and sent back).
  Result<ServerUser> fetchUserFromServer(const std::string& loginIdentifier, const User& current);
  // Tells the server the blanks this device filled; answers the server's record.
  Result<User> pushFilledBlanks(const User& user);
  Result<ProfileUpdate> pushProfileChanges(const User& current, const ProfileChanges& changes);

  Result<> upsertUser(const User& user);
  // Rewrites the stored user JSON of this identifier (where it exists).
  Result<> syncActiveUserSnapshot(const std::string& loginIdentifier, const User& user);
  // Both of the above and the passphrase holder's user; needs the user's database open.
  Result<> saveUser(const std::string& loginIdentifier, const User& user);

 private:
  Result<> openUserData(const VerifiedLogin& login);
  bool storedCheckProves(const VerifiedLogin& login);
  void keepTokens(const VerifiedLogin& login);
  void keepOfflineProof(const VerifiedLogin& login, const User& user, bool rememberMe);
  std::optional<User> storedUser(const std::string& loginIdentifier);

  Deps d_;
  UserLocalDataSource users_;
};

}  // namespace caravell
